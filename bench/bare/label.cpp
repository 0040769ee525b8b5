// The bare Qt program the updater's memory is measured against (bench_app_memory): one label in a window, quitting
// once the label has been painted. It links Qt Widgets and nothing else, so that what it costs is what any Qt
// program with a window of text costs.
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

class BareLabel : public QLabel {
public:
    BareLabel() : QLabel("Checking for updates") {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        if (painted_) return;
        painted_ = true;
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareLabel label;
    label.resize(800, 600);
    label.show();
    return app.exec();
}
