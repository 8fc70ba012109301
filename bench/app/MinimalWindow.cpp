// SPDX-License-Identifier: MIT
// The yardstick of the program's fixed start: a minimal Qt Widgets window of the main
// window's size with one label, shown, painted once and closed, as the snapshot tool does
// with the main window. Its whole process time is what any Qt program pays before its own
// work.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1130, 760);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Move the mouse over a bar in the chart...")));
    window.show();
    QApplication::processEvents();
    window.repaint();
    return 0;
}
