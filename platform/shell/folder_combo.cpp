/*
 * Fills a combo box with a folder and its ancestors, root first, and announces the one the user
 * picks. SetFolder rebuilds the list and leaves the current folder as the last entry, a position
 * Chosen relies on. Chosen only emits the signal; folder_ and the list change when SetFolder is
 * called.
 */
#include "platform/shell/folder_combo.h"

#include "core/messages.h"
#include "platform/translation.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>

namespace platform::shell {

FolderCombo::FolderCombo(QWidget* parent) : QComboBox(parent)
{
    setMaxVisibleItems(16);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    connect(this, &QComboBox::activated, this, &FolderCombo::Chosen);
}

void FolderCombo::SetFolder(const QString& folder)
{
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    // The count check lets an empty list be filled even if the folder is unchanged.
    if (cleaned == folder_ && count() > 0)
        return;
    folder_ = cleaned;
    const QSignalBlocker blocker(this);
    clear();
    if (folder_.isEmpty())
        return;
    QStringList chain;
    // Walks upwards: "/home/x" gives "/", "/home", "/home/x", indented by 0, 2 and 4 spaces. A
    // relative path ends at ".", which is its own parent.
    for (QString path = folder_;; path = QFileInfo(path).path()) {
        chain.prepend(path);
        if (QFileInfo(path).isRoot() || path == QFileInfo(path).path())
            break;
    }
    const QIcon icon = QFileIconProvider().icon(QFileIconProvider::Folder);
    for (qsizetype depth = 0; depth < chain.size(); ++depth) {
        // The root has no file name, so its path is shown.
        const QString name = depth == 0 ? chain[depth] : QFileInfo(chain[depth]).fileName();
        addItem(icon, QString(depth * 2, ' ') + name, chain[depth]);
        setItemData(count() - 1, chain[depth], Qt::ToolTipRole);
    }
    setCurrentIndex(count() - 1);
}

void FolderCombo::Chosen(int index)
{
    const QString path = itemData(index).toString();
    if (path.isEmpty() || path == folder_)
        return;
    if (!QFileInfo(path).isDir()) {
        core::ShowMessage(ActiveLanguage() == kGerman
                              ? "Der Ordner \u201E" + path.toStdString() + "\u201C existiert nicht."
                              : "The folder \u201C" + path.toStdString() + "\u201D does not exist.");
        setCurrentIndex(count() - 1);
        return;
    }
    emit folderActivated(path);
}

}  // namespace platform::shell
