/*
 * Turns the menu clicks, shortcuts, drops and in-place name edits of a shell view into requests to
 * ShellOperations. The tree and the list each pass a View of callbacks to a private constructor,
 * which builds one action for each row of kCommands. A triggered action goes to Run, which reads
 * the selection afresh and calls the operations, the name editor or the properties dialog. An
 * edited name comes back from the view as a signal and reaches Rename. The actions have no text
 * until UpdateActions has run once.
 */
#include "platform/shell/shell_actions.h"

#include "platform/shell/properties_dialog.h"
#include "platform/shell/shell_list.h"
#include "platform/shell/shell_operations.h"
#include "platform/shell/shell_tree.h"

#include "core/current_folder.h"
#include "core/messages.h"
#include "platform/translation.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <sys/stat.h>

namespace platform::shell {

namespace {

// One row of the command table. The texts are UTF-8, and & marks the access key in the menu. A row
// with UnknownKey as its standard key takes its shortcut from keys.
struct CommandText {
    ShellActions::Command command;
    const char* text;
    const char* tip;
    const char* germanText;
    const char* germanTip;
    QKeySequence::StandardKey standard;  // UnknownKey: `keys` instead
    QKeyCombination keys;
};

// The rows must stand in the order of the Command enum: the constructor appends one action a row,
// and Action uses the enum's value as the index. With Cut and Copy swapped here,
// Action(Command::Cut) would return the copy action.
const CommandText kCommands[] = {
    {ShellActions::Command::Cut, "Cu&t", "Move the selected items: paste them where they are to go",
     "Aus&schneiden", "Die gewählten Einträge verschieben: dort einfügen, wo sie hin sollen", QKeySequence::Cut, {}},
    {ShellActions::Command::Copy, "&Copy", "Copy the selected items: paste the copies where they are to go",
     "&Kopieren", "Die gewählten Einträge kopieren: die Kopien dort einfügen, wo sie hin sollen", QKeySequence::Copy,
     {}},
    {ShellActions::Command::Paste, "&Paste", "Put the items cut or copied into this folder", "&Einfügen",
     "Die ausgeschnittenen oder kopierten Einträge in diesen Ordner legen", QKeySequence::Paste, {}},
    {ShellActions::Command::Rename, "Rena&me", "Give the selected item a new name", "&Umbenennen",
     "Dem gewählten Eintrag einen neuen Namen geben", QKeySequence::UnknownKey, QKeyCombination(Qt::Key_F2)},
    {ShellActions::Command::Delete, "&Delete", "Move the selected items to the trash", "&Löschen",
     "Die gewählten Einträge in den Papierkorb verschieben", QKeySequence::Delete, {}},
    {ShellActions::Command::NewFolder, "Ne&w Folder", "Make a new folder here", "&Neuer Ordner",
     "Hier einen neuen Ordner anlegen", QKeySequence::UnknownKey, QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_N)},
    {ShellActions::Command::Properties, "P&roperties", "Show the properties of the selected items",
     "&Eigenschaften", "Die Eigenschaften der gewählten Einträge zeigen", QKeySequence::UnknownKey,
     QKeyCombination(Qt::ALT, Qt::Key_Return)},
};

// The German text when German is the interface language, else the English.
std::string Said(const std::string& english, const std::string& german)
{
    return ActiveLanguage() == kGerman ? german : english;
}

bool Exists(const QString& path)
{
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    struct stat st {};
    return ::lstat(path.toStdString().c_str(), &st) == 0;
}

QString Join(const QString& folder, const QString& name)
{
    return (folder.endsWith('/') ? folder : folder + '/') + name;
}

// Why name cannot be the new name of a file or folder; "" when it can.
std::string RefusedName(const QString& name)
{
    // The name is joined to the item's folder, so "a/b" would point into another folder.
    if (name.contains('/'))
        return Said("A name cannot contain \u201C/\u201D.", "Ein Name kann kein \u201E/\u201C enthalten.");
    if (name == "." || name == "..")
        return Said("\u201C" + name.toStdString() + "\u201D cannot be used as a name.",
                    "\u201E" + name.toStdString() + "\u201C kann nicht als Name verwendet werden.");
    if (core::HasControlCharacter(name.toStdString()))
        return Said("A name cannot contain control characters such as line breaks or tabs.",
                    "Ein Name kann keine Steuerzeichen wie Zeilenumbrüche oder Tabulatoren enthalten.");
    return "";
}

}  // namespace

// The common part of both public constructors. view_ is declared before menu_, so it is already
// set when the menu takes its widget as parent. Texts and enabled states are left to the public
// constructors, which call UpdateActions once their signals are connected.
ShellActions::ShellActions(View view, ShellOperations* operations, QObject* parent)
    : QObject(parent), view_(std::move(view)), operations_(operations), menu_(new QMenu(view_.widget))
{
    for (const CommandText& command : kCommands) {
        auto* action = new QAction(this);
        action->setShortcut(command.standard == QKeySequence::UnknownKey ? QKeySequence(command.keys)
                                                                         : QKeySequence(command.standard));
        // Active only while the focus is in this view, so a tree and a list in one window can have
        // the same keys without ambiguity.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, c = command.command] { Run(c); });
        view_.widget->addAction(action);
        menu_->addAction(action);
        actions_.append(action);
        if (command.command == Command::Paste || command.command == Command::Delete)
            menu_->addSeparator();
    }
    for (QAbstractItemView* itemView : view_.views) {
        itemView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(itemView, &QWidget::customContextMenuRequested, this,
                [this, itemView](const QPoint& pos) { ShowMenu(itemView, pos); });
    }
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ShellActions::UpdateActions);
}

// The selected folder is both the selection and the target: Paste puts things into the same folder
// that Cut or Delete would take. The tree is also the parent and deletes this object with itself,
// so the callbacks do not outlive the pointer they hold.
ShellActions::ShellActions(ShellTree* tree, ShellOperations* operations)
    : ShellActions(View{tree,
                        {tree},
                        [tree] {
                            const QString folder = tree->SelectedFolder();
                            return folder.isEmpty() ? QStringList() : QStringList{folder};
                        },
                        [tree] { return tree->SelectedFolder(); },
                        [tree](const QString& path) { tree->EditName(path); }},
                   operations, tree)
{
    connect(tree, &ShellTree::folderChanged, this, &ShellActions::UpdateActions);
    connect(tree, &ShellTree::dropRequested, this, &ShellActions::Drop);
    // After the editor has closed: the rename may ask questions.
    connect(tree, &ShellTree::renameRequested, this, &ShellActions::Rename, Qt::QueuedConnection);
    UpdateActions();
}

ShellActions::ShellActions(ShellList* list, ShellOperations* operations)
    : ShellActions(View{list, list->ItemViews(), [list] { return list->SelectedPaths(); },
                        [list] { return list->Path(); }, [list](const QString& path) { list->EditName(path); }},
                   operations, list)
{
    connect(list, &ShellList::selectionCountChanged, this, &ShellActions::UpdateActions);
    connect(list, &ShellList::pathChanged, this, &ShellActions::UpdateActions);
    connect(list, &ShellList::dropRequested, this, &ShellActions::Drop);
    // Queued as for the tree: Rename may open a message, so it runs only when control is back in
    // the event loop.
    connect(list, &ShellList::renameRequested, this, &ShellActions::Rename, Qt::QueuedConnection);
    UpdateActions();
}

QAction* ShellActions::Action(Command command) const
{
    return actions_.value(static_cast<int>(command));
}

void ShellActions::UpdateActions()
{
    // The texts in the interface language chosen now.
    const bool german = ActiveLanguage() == kGerman;
    for (const CommandText& command : kCommands) {
        QAction* action = Action(command.command);
        action->setText(QString::fromUtf8(german ? command.germanText : command.text));
        action->setStatusTip(QString::fromUtf8(german ? command.germanTip : command.tip));
    }
    const QStringList selected = view_.selected();
    const bool folder = !view_.folder().isEmpty();
    Action(Command::Cut)->setEnabled(!selected.isEmpty());
    Action(Command::Copy)->setEnabled(!selected.isEmpty());
    Action(Command::Paste)->setEnabled(folder && !operations_->OnClipboard().paths.isEmpty());
    Action(Command::Rename)->setEnabled(selected.size() == 1);
    Action(Command::Delete)->setEnabled(!selected.isEmpty());
    Action(Command::NewFolder)->setEnabled(folder);
    // Without a selection the properties are those of the view's folder, as Run does it.
    Action(Command::Properties)->setEnabled(folder || !selected.isEmpty());
}

void ShellActions::ShowMenu(QAbstractItemView* view, const QPoint& pos)
{
    // The menu is about what was clicked: an item not selected yet becomes
    // the selection; a click beside the items clears it (the list's folder is
    // meant then).
    const QModelIndex index = view->indexAt(pos);
    // A click on an item already selected changes nothing here, so a menu opened on one of five
    // selected items is about all five.
    if (!index.isValid())
        view->clearSelection();
    else if (!view->selectionModel()->isSelected(index))
        view->setCurrentIndex(index);
    // Also brings the texts into the language chosen since the last update.
    UpdateActions();
    // pos is in viewport coordinates, as indexAt expects, so the viewport and not the view maps it
    // to the screen.
    menu_->popup(view->viewport()->mapToGlobal(pos));
}

void ShellActions::Run(Command command)
{
    const QStringList selected = view_.selected();
    switch (command) {
    case Command::Cut:
    case Command::Copy: operations_->PutOnClipboard(selected, command == Command::Cut); break;
    case Command::Paste: operations_->Paste(view_.folder()); break;
    // Only opens the editor; the request is made in Rename once the view reports the new name.
    case Command::Rename:
        if (selected.size() == 1)
            view_.editName(selected.front());
        break;
    case Command::Delete:
        if (!selected.isEmpty())
            operations_->Perform({Operation::Delete, ToPaths(selected), std::string()});
        break;
    case Command::NewFolder: NewFolder(); break;
    case Command::Properties: {
        // The list has at least one element in either case, so front() is valid; an empty folder
        // path opens no dialog.
        const QStringList paths = selected.isEmpty() ? QStringList{view_.folder()} : selected;
        if (!paths.front().isEmpty())
            (new PropertiesDialog(paths, view_.widget->window()))->show();
        break;
    }
    }
}

void ShellActions::Rename(const QString& path, const QString& newName)
{
    if (newName.isEmpty() || newName == QFileInfo(path).fileName())
        return;
    const std::string refused = RefusedName(newName);
    if (!refused.empty()) {
        core::ShowMessageDialog(refused, core::DialogType::Warning, {core::DialogButton::OK});
        return;
    }
    // The item stays in its folder: /a/old.txt with the name new.txt asks for /a/new.txt.
    operations_->Perform({Operation::Rename, {path.toStdString()}, Join(QFileInfo(path).path(), newName).toStdString()});
}

void ShellActions::Drop(Operation operation, const QStringList& sources, const QString& folder)
{
    operations_->Perform({operation, ToPaths(sources), folder.toStdString()});
}

QString ShellActions::FreeFolderName(const QString& folder, const QString& name)
{
    QString candidate = name;
    // Counting starts at 2 because the plain name is the first: with "New Folder" and "New Folder
    // (2)" taken, the answer is "New Folder (3)". Only the suffix goes through arg, so a %1 inside
    // name stays as it is.
    for (int number = 2; Exists(Join(folder, candidate)); ++number)
        candidate = name + QStringLiteral(" (%1)").arg(number);
    return candidate;
}

void ShellActions::NewFolder()
{
    const QString folder = view_.folder();
    if (folder.isEmpty())
        return;
    const QString name = !newFolderName_.isEmpty() ? newFolderName_
                                                    : QString::fromStdString(Said("New Folder", "Neuer Ordner"));
    const QString path = Join(folder, FreeFolderName(folder, name));
    // The editor opens only when the folder was made. It already has a free name by then, so
    // leaving the editor without a change keeps it, and a name typed there becomes a second
    // request.
    if (operations_->Perform({Operation::NewFolder, {}, path.toStdString()}).AnyDone())
        view_.editName(path);
}

}  // namespace platform::shell
