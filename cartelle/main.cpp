#include "cartelle/Program.h"
#include "common/ui/FontConfigWarmUp.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Read while the toolkit starts, for the window's first text.
    FontConfigWarmUp fonts;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cartelle"));
    return cartelle::RunProgram();
}
