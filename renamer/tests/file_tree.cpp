/*
 * Builds folder trees from text entries and reads them back in the same notation, so a test can
 * compare a whole tree with a list. WriteTree tells folders, links and files apart by their marks,
 * and ReadTree writes the same marks. Failed links, writes and time changes throw.
 */
#include "renamer/tests/file_tree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

void WriteTree(const QString& root, const QStringList& entries)
{
    for (const QString& entry : entries) {
        if (entry.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(root + QLatin1Char('/') + entry);
            continue;
        }
        // The arrow is looked for before "=", so the content of a file entry must not contain
        // "->".
        const qsizetype arrow = entry.indexOf(QLatin1String("->"));
        if (arrow >= 0) {
            const QString link = root + QLatin1Char('/') + entry.left(arrow);
            QDir().mkpath(QFileInfo(link).absolutePath());
            if (::symlink(QFile::encodeName(entry.mid(arrow + 2)).constData(), QFile::encodeName(link).constData()) != 0)
                throw std::runtime_error("cannot create the link " + link.toStdString());
            continue;
        }
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString path = root + QLatin1Char('/') + entry.left(eq);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(entry.mid(eq + 1).toUtf8()) < 0)
            throw std::runtime_error("cannot write " + path.toStdString());
    }
}

QStringList ReadTree(const QString& root)
{
    QStringList entries;
    // Hidden and System bring in dot files and broken links, which would otherwise be missing from
    // the comparison.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = base.relativeFilePath(path);
        // Links are tested first because isDir() follows them. read_symlink gives the stored
        // target, so a relative one stays relative.
        if (it.fileInfo().isSymLink()) {
            const std::string target = std::filesystem::read_symlink(QFile::encodeName(path).toStdString()).string();
            entries.append(name + QLatin1String("->") + QFile::decodeName(QByteArray::fromStdString(target)));
        } else if (it.fileInfo().isDir()) {
            entries.append(name + QLatin1Char('/'));
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            entries.append(name + QLatin1Char('=') + QString::fromUtf8(file.readAll()));
        }
    }
    // The iterator promises no order; sorting makes lists comparable.
    entries.sort();
    return entries;
}

void SetModificationTime(const QString& path, qint64 secondsSinceEpoch)
{
    // Access time and modification time, both in whole seconds.
    const struct timespec times[2] = {{secondsSinceEpoch, 0}, {secondsSinceEpoch, 0}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path.toStdString());
}

}  // namespace testing_support
