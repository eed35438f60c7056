#pragma once
// The model of a shell view: the folders and files of a read-only
// QFileSystemModel, which never touches the disk itself. Names can be edited
// (an edit becomes a rename request, the file system is left to the
// operation handler), folders take drops, drags carry text/uri-list with this
// process's mark, and the list can show thumbnails of pictures instead of
// their icons. Icons and types are looked up off the GUI thread for the
// entries the views paint (icon_lookup.h), never for every entry of a folder.

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStyledItemDelegate>

class QFileInfo;
class QFileSystemModel;

namespace platform::shell {

class IconLookup;
class ThumbnailCache;

class ShellItemModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum class Content { Folders, FoldersAndFiles };
    explicit ShellItemModel(Content content, QObject* parent = nullptr);

    QFileSystemModel* FileSystem() const { return files_; }
    QString FilePath(const QModelIndex& index) const;
    QFileInfo FileInfo(const QModelIndex& index) const;
    bool IsFolder(const QModelIndex& index) const;
    // The index of the file or folder at path (column 0), invalid when it is
    // not shown.
    QModelIndex IndexOf(const QString& path) const;

    // Shows only `root`, the folders above it (the way down to it) and what
    // lies below it; "" shows everything.
    void SetRootFilter(const QString& root);
    // Pictures shown by their thumbnails from cache; nullptr: by their icons.
    void SetThumbnails(ThumbnailCache* cache);
    // The icons and types of the entries shown.
    IconLookup* Icons() const { return icons_; }

    // Folders only: a folder has children when it holds a folder. One the
    // file system model has not read yet is looked at on the disk (the file
    // system model would answer yes for every folder); one it has read
    // answers from what it found there.
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    // A name edited in place: the item at path is to be called newName.
    void renameRequested(const QString& path, const QString& newName);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void ThumbnailReady(const QString& path);
    void LookedUp(const QString& path);

    bool HoldsFolder(const QString& folder) const;

    Content content_;
    QFileSystemModel* files_;
    // Made after files_, so that it outlives the folder reader that uses its
    // plain provider.
    IconLookup* icons_;
    QString root_;
    QPointer<ThumbnailCache> thumbnails_;
    // HoldsFolder's answers, each with the folder's modification time then
    // (a folder's time changes when an entry comes or goes).
    struct FolderLook {
        QDateTime modified;
        bool holdsFolder = false;
    };
    mutable QHash<QString, FolderLook> looked_;
};

// The delegate of the views of a ShellItemModel: an entry painted has its
// icon and type looked up; a name being typed is kept when the entry's
// thumbnail or icon arrives meanwhile.
class ShellItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};

// True when path is folder or lies below it (on the text; both cleaned).
bool IsSameOrBelow(const QString& path, const QString& folder);

}  // namespace platform::shell
