// The reference for the start-up benchmark: a bare Qt main window with a
// menu, of the size given on the command line. It prints the steady-clock
// times at which main began, the application object and the window were
// made, and the window first became visible, and ends at once.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(QWidget& window) : window_(window) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched == window_.windowHandle()
            && window_.windowHandle()->isExposed()) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("visible %lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    QWidget& window_;
};

long long Now()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

} // namespace

int main(int argc, char** argv)
{
    const long long mainBegan = Now();
    QApplication app(argc, argv);
    std::printf("main %lld\napplication %lld\n", mainBegan, Now());
    const int width = argc > 2 ? std::atoi(argv[1]) : 800;
    const int height = argc > 2 ? std::atoi(argv[2]) : 600;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Plain window"));
    for (const char* title : {"&File", "&Edit", "&View", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 1; i <= 4; ++i)
            menu->addAction(QStringLiteral("Item %1").arg(i));
    }
    window.resize(width, height);
    std::printf("created %lld\n", Now());
    ExposeWatch watch(window);
    app.installEventFilter(&watch);
    window.show();
    return app.exec();
}
