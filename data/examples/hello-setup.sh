#!/bin/sh
# The installer of the example package: Trovix downloads it, checks it against the version file's Program_Sha256,
# and runs it, since the package file says <UpdateMethod>run</UpdateMethod>. A real one puts the program in place.
echo "Hello 2.1 is installed."
