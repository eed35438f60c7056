#pragma once
// The properties of files and folders: name, kind, folder, size (a folder's
// with everything in it, links not followed), the times and the permissions
// with owner and group. For several items: their number and their size
// together. Shown without blocking the window; it deletes itself when closed.

#include <QDialog>
#include <QStringList>

namespace platform::shell {

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PropertiesDialog(const QStringList& paths, QWidget* parent = nullptr);

    // The text shown for a field ("Name", "Size", "Modified", "Permissions"
    // ...); "" when the dialog has no such field.
    QString Field(const QString& label) const;
};

// The size of the file, or of everything in the folder (links are counted
// as links, never followed).
qint64 SizeOnDisk(const QString& path);

// "rwxr-x---" for the mode bits.
QString PermissionText(unsigned mode);

}  // namespace platform::shell
