#include "platform/registry.h"

#include "core/messages.h"
#include "platform/registry_error.h"

#include <mutex>
#include <set>
#include <utility>

namespace platform {
namespace {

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

void ReportSettingsError(const std::exception& error)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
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
    if (updateDepth_ > 0) {
        updateDepth_ = 1;
        EndUpdate();
    }
}

std::shared_ptr<const RegistryTree> Registry::View()
{
    if (pendingView_)
        return pendingView_;
    try {
        return store_->Read();
    } catch (const core::KorvaneError& e) {
        ReportSettingsError(e);
        return nullptr;
    }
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
        pending_.push_back(change);
        return true;
    }
    try {
        store_->Update(change);
        return true;
    } catch (const core::KorvaneError& e) {
        ReportSettingsError(e);
        return false;
    }
}

bool Registry::OpenKey(std::string_view keyPath, bool canCreate)
{
    CloseKey();
    const std::string path = NormalisedPath(keyPath);
    const std::shared_ptr<const RegistryTree> view = View();
    if (!view)
        return false;
    if (view->FindKey(path) == nullptr) {
        if (!canCreate || !Apply([path](RegistryTree& tree) { tree.CreateKey(path); }))
            return false;
    }
    open_ = true;
    currentPath_ = path;
    return true;
}

void Registry::CloseKey()
{
    open_ = false;
    currentPath_.clear();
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
    const std::shared_ptr<const RegistryTree> view = open_ ? View() : nullptr;
    if (const RegistryKey* key = view ? view->FindKey(currentPath_) : nullptr)
        for (const RegistryKey& sub : key->subkeys())
            names.push_back(sub.name());
    return names;
}

std::vector<std::string> Registry::GetValueNames()
{
    std::vector<std::string> names;
    const std::shared_ptr<const RegistryTree> view = open_ ? View() : nullptr;
    if (const RegistryKey* key = view ? view->FindKey(currentPath_) : nullptr)
        for (const RegistryKey::Value& v : key->values())
            names.push_back(v.name);
    return names;
}

std::optional<RegistryValue> Registry::ReadValue(std::string_view name)
{
    const std::shared_ptr<const RegistryTree> view = open_ ? View() : nullptr;
    const RegistryKey* key = view ? view->FindKey(currentPath_) : nullptr;
    if (key == nullptr)
        return std::nullopt;
    const RegistryValue* value = key->FindValue(name);
    return value ? std::optional<RegistryValue>(*value) : std::nullopt;
}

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
        if (RegistryKey* key = tree.FindKey(path))
            key->DeleteValue(n);
    });
}

bool Registry::DeleteKey(std::string_view keyPath)
{
    const std::string path = NormalisedPath(keyPath);
    if (path.empty() || !KeyExists(path))
        return false;
    const std::string folded = FoldRegistryName(path);
    const std::string openFolded = FoldRegistryName(currentPath_);
    if (open_ && (openFolded == folded || openFolded.starts_with(folded + '\\')))
        CloseKey();
    return Apply([path](RegistryTree& tree) { tree.DeleteKey(path); });
}

void Registry::BeginUpdate()
{
    if (updateDepth_++ > 0)
        return;
    const std::shared_ptr<const RegistryTree> view = View();
    pendingView_ = std::make_shared<RegistryTree>(view ? *view : RegistryTree());
    pending_.clear();
}

bool Registry::EndUpdate()
{
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return true;
    std::vector<Change> changes = std::move(pending_);
    pending_.clear();
    pendingView_.reset();
    if (changes.empty())
        return true;
    try {
        store_->Update([&changes](RegistryTree& tree) {
            for (const Change& change : changes)
                change(tree);
        });
        return true;
    } catch (const core::KorvaneError& e) {
        ReportSettingsError(e);
        return false;
    }
}

}  // namespace platform

