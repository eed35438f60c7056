// Ostrabel: renames or moves many files at once.

#include "core/messages.h"
#include "renamer/rename_window.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ostrabel"));
    core::ScopedMessageSink sink([](const std::string& text) {
        QMessageBox::information(nullptr, QStringLiteral("Ostrabel"), QString::fromStdString(text));
    });
    renamer::TRename window;
    window.show();
    return QApplication::exec();
}
