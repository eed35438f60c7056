/*
 * Gives registry-style access to a settings store through snapshots. Reads of an open key come
 * from snapshot_, so they stay consistent while other programs write. Writes pass through Apply as
 * small functions on a tree: outside an update they go to the store at once, inside one they are
 * tried on pendingView_, collected in pending_ and replayed together by the outermost EndUpdate.
 * Read and update scopes nest by counters, and the snapshot is dropped when neither a scope nor an
 * open key needs it.
 */
#include "platform/registry.h"

#include "core/messages.h"
#include "platform/registry_error.h"

#include <mutex>
#include <set>
#include <utility>

namespace platform {
namespace {

// Rebuilds the path from its parts with single backslashes, so that stored paths can be compared
// and prefixed.
std::string NormalisedPath(std::string_view keyPath)
{
    std::string path;
    for (const std::string& part : SplitKeyPath(keyPath)) {
        if (!path.empty())
            path += '\\';
        path += part;
    }
    return path;
}

}  // namespace

// Shows each distinct error text once per process, so a store that keeps failing does not bring up
// a message at each access.
void ReportSettingsError(const std::exception& error)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        // The lock ends before the message is shown, so another error can be reported while the
        // message is open.
        std::lock_guard lock(mutex);
        if (!reported.insert(error.what()).second)
            return;
    }
    core::ShowMessage(error.what());
}

Registry::Registry(RootKey root) : store_(SettingsStore::ForRoot(root)) {}

Registry::Registry(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}

Registry::~Registry()
{
    // An update still open is stored rather than lost; setting the depth to 1 makes this single
    // EndUpdate the outermost one, however deep the nesting was.
    if (updateDepth_ > 0) {
        updateDepth_ = 1;
        EndUpdate();
    }
}

// Answers null after reporting the error; callers then treat keys and values as absent.
std::shared_ptr<const RegistryTree> Registry::FileVersion()
{
    try {
        return store_->Read();
    } catch (const core::KorvaneError& e) {
        ReportSettingsError(e);
        return nullptr;
    }
}

std::shared_ptr<const RegistryTree> Registry::View()
{
    return snapshot_ ? snapshot_ : FileVersion();
}

// The pointer leads into snapshot_ and must not be kept across a write, which may replace that
// tree.
const RegistryKey* Registry::OpenedKey() const
{
    return open_ && snapshot_ ? snapshot_->FindKey(currentPath_) : nullptr;
}

bool Registry::Apply(const Change& change)
{
    if (!store_->writable())
        return false;
    if (pendingView_) {
        try {
            change(*pendingView_);
        } catch (const core::KorvaneError& e) {
            ReportSettingsError(e);
            return false;
        }
        // The change runs again on the store's tree in EndUpdate, so it must own what it captures
        // and not rely on results from this first run.
        pending_.push_back(change);
        return true;
    }
    // The snapshot takes the change too, so this object reads its own write
    // and still nothing that another program wrote since the snapshot.
    std::shared_ptr<RegistryTree> own;
    try {
        if (snapshot_) {
            // Works on a copy, so a change that throws leaves the current snapshot as it was and
            // never reaches the store.
            own = std::make_shared<RegistryTree>(*snapshot_);
            change(*own);
        }
        store_->Update(change);
    } catch (const core::KorvaneError& e) {
        ReportSettingsError(e);
        return false;
    }
    // Swapped in only after the store took the change; after a failure, reads still see the old
    // values.
    if (own)
        snapshot_ = std::move(own);
    return true;
}

bool Registry::OpenKey(std::string_view keyPath, bool canCreate)
{
    // The previous key is closed even when opening the new one then fails.
    CloseKey();
    const std::string path = NormalisedPath(keyPath);
    if (!SnapshotPinned())
        snapshot_ = FileVersion();
    if (!snapshot_)
        return false;
    // A missing key is created through Apply, which puts it into the snapshot as well, so
    // OpenedKey finds it afterwards.
    if (snapshot_->FindKey(path) == nullptr) {
        if (!canCreate || !Apply([path](RegistryTree& tree) { tree.CreateKey(path); })) {
            CloseKey();
            return false;
        }
    }
    open_ = true;
    currentPath_ = path;
    return true;
}

void Registry::CloseKey()
{
    open_ = false;
    currentPath_.clear();
    if (!SnapshotPinned())
        snapshot_.reset();
}

bool Registry::KeyExists(std::string_view keyPath)
{
    const std::shared_ptr<const RegistryTree> view = View();
    return view && view->FindKey(keyPath) != nullptr;
}

bool Registry::ValueExists(std::string_view name)
{
    return ReadValue(name).has_value();
}

std::vector<std::string> Registry::GetKeyNames()
{
    std::vector<std::string> names;
    if (const RegistryKey* key = OpenedKey())
        for (const RegistryKey& sub : key->subkeys())
            names.push_back(sub.name());
    return names;
}

std::vector<std::string> Registry::GetValueNames()
{
    std::vector<std::string> names;
    if (const RegistryKey* key = OpenedKey())
        for (const RegistryKey::Value& v : key->values())
            names.push_back(v.name);
    return names;
}

std::optional<RegistryValue> Registry::ReadValue(std::string_view name)
{
    const RegistryKey* key = OpenedKey();
    if (key == nullptr)
        return std::nullopt;
    const RegistryValue* value = key->FindValue(name);
    return value ? std::optional<RegistryValue>(*value) : std::nullopt;
}

// Answers "" for a missing value and also for types other than text and DWord; ValueExists tells
// these cases apart.
std::string Registry::ReadString(std::string_view name)
{
    const std::optional<RegistryValue> value = ReadValue(name);
    if (!value)
        return {};
    if (value->IsText())
        return value->text();
    if (value->type() == ValueType::DWord)
        return std::to_string(value->dword());
    return {};
}

bool Registry::WriteValue(std::string_view name, const RegistryValue& value)
{
    if (!open_)
        return false;
    // Captures copies because the change may run long after this call, in EndUpdate. CreateKey
    // rather than FindKey lets the write succeed even if the store's tree lacks the key by then.
    return Apply([path = currentPath_, n = std::string(name), value](RegistryTree& tree) {
        tree.CreateKey(path).SetValue(n, value);
    });
}

bool Registry::WriteString(std::string_view name, const std::string& text)
{
    return WriteValue(name, RegistryValue::String(text));
}

bool Registry::WriteExpandString(std::string_view name, const std::string& text)
{
    return WriteValue(name, RegistryValue::ExpandString(text));
}

bool Registry::WriteInteger(std::string_view name, std::int32_t number)
{
    // A negative number keeps its bit pattern: -1 is stored as 4294967295.
    return WriteValue(name, RegistryValue::DWord(static_cast<std::uint32_t>(number)));
}

bool Registry::WriteBinary(std::string_view name, const std::string& bytes)
{
    return WriteValue(name, RegistryValue::Binary(bytes));
}

bool Registry::DeleteValue(std::string_view name)
{
    if (!open_ || !ValueExists(name))
        return false;
    return Apply([path = currentPath_, n = std::string(name)](RegistryTree& tree) {
        // The value was present in the snapshot, but the store's tree may have lost the key since,
        // hence the check.
        if (RegistryKey* key = tree.FindKey(path))
            key->DeleteValue(n);
    });
}

bool Registry::DeleteKey(std::string_view keyPath)
{
    const std::string path = NormalisedPath(keyPath);
    // An empty path would mean the root itself, which is not deleted.
    if (path.empty() || !KeyExists(path))
        return false;
    const std::string folded = FoldRegistryName(path);
    const std::string openFolded = FoldRegistryName(currentPath_);
    // Closes the open key if it is the deleted one or lies below it. The added backslash keeps
    // "a\bc" open when "a\b" is deleted.
    if (open_ && (openFolded == folded || openFolded.starts_with(folded + '\\')))
        CloseKey();
    return Apply([path](RegistryTree& tree) { tree.DeleteKey(path); });
}

void Registry::BeginRead()
{
    // A key open now keeps its version; the scope reads that one.
    if (readDepth_++ == 0 && !snapshot_)
        snapshot_ = FileVersion();
}

void Registry::EndRead()
{
    // An EndRead without a BeginRead is ignored, and inner ends only count down.
    if (readDepth_ == 0 || --readDepth_ > 0)
        return;
    if (!open_ && updateDepth_ == 0)
        snapshot_.reset();
}

void Registry::BeginUpdate()
{
    if (updateDepth_++ > 0)
        return;
    // Kept as the version to fall back to if storing fails.
    updateBase_ = View();
    pendingView_ = std::make_shared<RegistryTree>(updateBase_ ? *updateBase_ : RegistryTree());
    // Both pointers share one tree, so reads see each collected write at once.
    snapshot_ = pendingView_;
    pending_.clear();
}

bool Registry::EndUpdate()
{
    // True from an inner or unmatched end does not mean that anything was stored; the outermost
    // call tells.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return true;
    std::vector<Change> changes = std::move(pending_);
    pending_.clear();
    pendingView_.reset();
    bool stored = true;
    // Without changes the store is not touched; otherwise they run in their original order within
    // one store update.
    if (!changes.empty()) {
        try {
            store_->Update([&changes](RegistryTree& tree) {
                for (const Change& change : changes)
                    change(tree);
            });
        } catch (const core::KorvaneError& e) {
            ReportSettingsError(e);
            stored = false;
        }
    }
    // Reads go on from the update's version, which holds the collected
    // writes; when they were not stored, from the version before them.
    if (!stored)
        snapshot_ = updateBase_;
    updateBase_.reset();
    if (!open_ && readDepth_ == 0)
        snapshot_.reset();
    return stored;
}

}  // namespace platform

