#!/bin/sh
# The demo's update: it raises the version its description file declares, as a real installer would.
find "${XDG_CONFIG_HOME:?}" -name clockwork.trovu -exec sed -i 's|<Version>1.0</Version>|<Version>1.1</Version>|' {} +
