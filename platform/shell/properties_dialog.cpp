/*
 * Gathers the properties of one path, or the number and total size of several, and shows them as
 * labelled values. The constructor reads everything once, so the values do not follow later
 * changes on disk. Small text functions turn sizes, times, kinds and mode bits into strings. Each
 * string lands in a QLabel whose object name is the English label, and Field finds it by that name
 * in either language.
 */
#include "platform/shell/properties_dialog.h"

#include "platform/translation.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <sys/stat.h>
#include <utility>

namespace platform::shell {

namespace fs = std::filesystem;

namespace {

// The German text when German is the interface language, else the English.
QString Said(const QString& english, const QString& german)
{
    return ActiveLanguage() == kGerman ? german : english;
}

// Below 1024 bytes only the exact count is given. From there on a rounded value in a larger unit
// comes first: 1234567 gives 1205.6 KB, then 1.2 MB, so the text is "1.2 MB (1,234,567 bytes)".
QString SizeText(qint64 bytes)
{
    // Digits grouped by the C locale's rules: numbers never depend on the
    // user's locale (a "1.234" must not read as one point two).
    QString digits = QString::number(bytes);
    // Runs from the right, so an insertion does not shift the places still to come; at > 0 keeps a
    // comma from the front of 123456.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, ',');
    const QString plain = digits + (bytes == 1 ? Said(QStringLiteral(" byte"), QStringLiteral(" Byte"))
                                              : Said(QStringLiteral(" bytes"), QStringLiteral(" Byte")));
    if (bytes < 1024)
        return plain;
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // unit stops at 3, the last index of kUnits, so larger values stay in TB.
    for (; value >= 1024 && unit < 3; ++unit)
        value /= 1024;
    return QString::number(value, 'f', 1) + ' ' + kUnits[unit] + " (" + plain + ")";
}

QString TimeText(const QDateTime& time)
{
    // A time is invalid when the file system does not provide it, as can happen with the time of
    // creation.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

QString KindOf(const QFileInfo& info)
{
    // Asked first because isDir and isFile follow a link and would answer for its target.
    if (info.isSymLink())
        return Said(QStringLiteral("Link to "), QStringLiteral("Verknüpfung mit ")) + info.symLinkTarget();
    if (info.isDir())
        return Said(QStringLiteral("Folder"), QStringLiteral("Ordner"));
    if (info.isFile())
        return info.suffix().isEmpty()
                   ? Said(QStringLiteral("File"), QStringLiteral("Datei"))
                   : info.suffix().toUpper() + Said(QStringLiteral(" file"), QStringLiteral("-Datei"));
    return Said(QStringLiteral("Special file"), QStringLiteral("Spezialdatei"));
}

// The German label of a field.
QString GermanLabel(const QString& label)
{
    static const std::pair<const char*, const char*> kLabels[] = {
        {"Name", "Name"},         {"Type", "Typ"},        {"Location", "Ort"},        {"Size", "Größe"},
        {"Created", "Erstellt"},  {"Modified", "Geändert"}, {"Accessed", "Zugegriffen"}, {"Permissions", "Rechte"},
        {"Owner", "Eigentümer"},  {"Group", "Gruppe"},    {"Items", "Einträge"},
    };
    for (const auto& [english, german] : kLabels)
        if (label == QLatin1String(english))
            return QString::fromUtf8(german);
    return label;
}

}  // namespace

// Adds up the lengths of regular files, not the blocks they occupy; folders themselves and links
// add nothing. A path whose status cannot be read gives 0.
qint64 SizeOnDisk(const QString& path)
{
    std::error_code ec;
    const fs::path root(path.toStdString());
    const fs::file_status status = fs::symlink_status(root, ec);
    if (ec)
        return 0;
    if (fs::is_regular_file(status))
        return static_cast<qint64>(fs::file_size(root, ec));
    if (!fs::is_directory(status))
        return 0;
    qint64 total = 0;
    // increment(ec) reports an error where ++ would throw; an error ends the walk and leaves the
    // sum so far. Folders without read permission are passed over, and links to folders are not
    // entered, which is the iterator's default.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        // is_regular_file follows links, so without the second test a link would add its target's
        // size.
        if (it->is_regular_file(sizeError) && !it->is_symlink(sizeError))
            total += static_cast<qint64>(it->file_size(sizeError));
    }
    return total;
}

QString PermissionText(unsigned mode)
{
    static const char kLetters[] = "rwxrwxrwx";
    QString text;
    // Goes from the owner's read bit 0400 down to 0001, so 0644 gives "rw-r--r--"; the file type
    // bits in the mode play no part.
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400u >> bit)) != 0 ? QChar(kLetters[bit]) : QChar('-');
    return text;
}

PropertiesDialog::PropertiesDialog(const QStringList& paths, QWidget* parent) : QDialog(parent)
{
    // The dialog must therefore be created with new, and no pointer to it may be used after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Each value is found by its English label (Field); the label shown is
    // in the interface language.
    const auto add = [this, form](const QString& label, const QString& text) {
        auto* value = new QLabel(text, this);
        value->setObjectName(label);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(Said(label, GermanLabel(label)) + ':', value);
    };
    if (paths.size() == 1) {
        const QFileInfo info(paths.front());
        setWindowTitle(Said(info.fileName() + " Properties", "Eigenschaften von " + info.fileName()));
        // The root folder has an empty file name, so its path is shown instead.
        add(QStringLiteral("Name"), info.fileName().isEmpty() ? info.filePath() : info.fileName());
        add(QStringLiteral("Type"), KindOf(info));
        add(QStringLiteral("Location"), QDir::cleanPath(info.absolutePath()));
        add(QStringLiteral("Size"), SizeText(SizeOnDisk(paths.front())));
        struct stat st {};
        const bool known = ::lstat(paths.front().toStdString().c_str(), &st) == 0;
        add(QStringLiteral("Created"), TimeText(info.birthTime()));
        add(QStringLiteral("Modified"), TimeText(info.lastModified()));
        add(QStringLiteral("Accessed"), TimeText(info.lastRead()));
        add(QStringLiteral("Permissions"), known ? PermissionText(st.st_mode) : QStringLiteral("-"));
        add(QStringLiteral("Owner"), info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner());
        add(QStringLiteral("Group"), info.group().isEmpty() ? QString::number(info.groupId()) : info.group());
    } else {
        setWindowTitle(Said(QStringLiteral("Properties"), QStringLiteral("Eigenschaften")));
        // An empty list comes here too and shows 0 items and "0 bytes".
        qint64 total = 0;
        for (const QString& path : paths)
            total += SizeOnDisk(path);
        add(QStringLiteral("Items"), QString::number(paths.size()));
        add(QStringLiteral("Size"), SizeText(total));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    if (ActiveLanguage() == kGerman)
        buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString PropertiesDialog::Field(const QString& label) const
{
    const auto* value = findChild<QLabel*>(label);
    return value != nullptr ? value->text() : QString();
}

}  // namespace platform::shell
