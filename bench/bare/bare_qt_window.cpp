// The toolkit's floor: an application object and one shown, empty widget, nothing else. The
// side-by-side benchmark starts it beside the ruler, so the ruler's start-up, memory and idle cost
// can be read against what any Qt Widgets window costs on the same machine.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 200);
    window.show();
    return QApplication::exec();
}
