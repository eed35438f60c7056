#pragma once
// Test fixtures as text: a folder tree is a list of entries relative to its
// root, "name=content" for a file, "name/" for a folder and "name->target"
// for a symbolic link (never followed when the tree is read).

#include <QString>
#include <QStringList>

namespace testing_support {

// Creates the entries below root (parents as needed).
void WriteTree(const QString& root, const QStringList& entries);
// Every entry below root, sorted; folders end in "/".
QStringList ReadTree(const QString& root);
// Sets the modification time of a file or folder.
void SetModificationTime(const QString& path, qint64 secondsSinceEpoch);

}  // namespace testing_support
