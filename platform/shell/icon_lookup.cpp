#include "platform/shell/icon_lookup.h"

#include <QDateTime>
#include <QFileInfo>

namespace platform::shell {

namespace {

// How many answers are kept; beyond, the cache starts again.
constexpr qsizetype kMaxEntries = 20000;

// The icon of a folder or a file and a type named by the kind of entry or
// the file's extension: nothing but what the folder's reading gave.
class PlainIconProvider : public QAbstractFileIconProvider {
public:
    // The generic icons of the desktop's theme, made here on the GUI thread;
    // the model's folder reader only hands out copies.
    PlainIconProvider()
        : folder_(QAbstractFileIconProvider::icon(Folder)), file_(QAbstractFileIconProvider::icon(File))
    {
    }
    QIcon icon(IconType type) const override { return type == File ? file_ : folder_; }
    QIcon icon(const QFileInfo& info) const override { return info.isDir() ? folder_ : file_; }
    QString type(const QFileInfo& info) const override
    {
        // The base class reads a file's type from its content.
        if (!info.isFile())
            return QAbstractFileIconProvider::type(info);
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
    }

private:
    QIcon folder_;
    QIcon file_;
};

}  // namespace

IconLookup::IconLookup(QObject* parent)
    : QObject(parent),
      plain_(std::make_unique<PlainIconProvider>()),
      provider_(std::make_shared<QAbstractFileIconProvider>())
{
    pool_.setMaxThreadCount(1);
}

IconLookup::~IconLookup()
{
    pool_.clear();
    pool_.waitForDone();
}

void IconLookup::SetProvider(std::unique_ptr<QAbstractFileIconProvider> provider)
{
    provider_ = std::move(provider);
    entries_.clear();
    ++generation_;  // the answers of the old provider's lookups still running are dropped
}

const IconLookup::Entry* IconLookup::Answer(const QFileInfo& file) const
{
    const auto it = entries_.constFind(file.absoluteFilePath());
    if (it == entries_.constEnd() || !it->ready || it->modified != file.lastModified().toMSecsSinceEpoch() ||
        it->size != file.size())
        return nullptr;
    return &*it;
}

QIcon IconLookup::Icon(const QFileInfo& file) const
{
    const Entry* answer = Answer(file);
    return answer != nullptr ? answer->icon : plain_->icon(file);
}

QString IconLookup::Type(const QFileInfo& file) const
{
    const Entry* answer = Answer(file);
    return answer != nullptr ? answer->type : plain_->type(file);
}

void IconLookup::LookUp(const QFileInfo& file)
{
    const QString path = file.absoluteFilePath();
    if (path.isEmpty())
        return;
    const qint64 modified = file.lastModified().toMSecsSinceEpoch();
    const qint64 size = file.size();
    const auto it = entries_.constFind(path);
    if (it != entries_.constEnd() && (!it->ready || (it->modified == modified && it->size == size)))
        return;  // answered, or coming (a changed entry is looked up again after that)
    if (entries_.size() >= kMaxEntries)
        entries_.clear();
    entries_.insert(path, Entry{modified, size, QIcon(), QString(), false});
    ++pending_;
    const std::shared_ptr<QAbstractFileIconProvider> provider = provider_;
    const QAbstractFileIconProvider* plain = plain_.get();
    const int generation = generation_;
    pool_.start([this, provider, plain, generation, path, modified, size] {
        const QFileInfo info(path);
        QIcon icon;
        QString type;
        try {
            icon = provider->icon(info);
            type = provider->type(info);
        } catch (...) {
            // The plain icon and type rather than a lost worker thread.
        }
        if (icon.isNull())
            icon = plain->icon(info);
        if (type.isEmpty())
            type = plain->type(info);
        QMetaObject::invokeMethod(
            this,
            [this, generation, path, modified, size, icon, type] {
                Finished(generation, path, modified, size, icon, type);
            },
            Qt::QueuedConnection);
    });
}

void IconLookup::Finished(int generation, const QString& path, qint64 modified, qint64 size, const QIcon& icon,
                          const QString& type)
{
    --pending_;
    if (generation != generation_)
        return;  // an answer of the provider replaced since
    Entry& entry = entries_[path];
    entry.modified = modified;
    entry.size = size;
    entry.icon = icon;
    entry.type = type;
    entry.ready = true;
    emit lookedUp(path);
}

}  // namespace platform::shell
