// The bare Qt program the updater's start is measured against (bench_app_start): one window of the updater's
// default size showing a label (so that it loads fonts too, as any window with text must), printing "first paint"
// once the painting round that drew it has ended, then quitting. It links Qt Widgets and nothing else.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_) return;
        painted_ = true;
        // Like the updater, the answer waits for the end of the painting round.
        QTimer::singleShot(0, [] {
            std::printf("first paint\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    QLabel label("Trovix", &window);
    label.move(20, 20);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
