#pragma once
// The commands of a shell view, as actions with shortcuts and status tips and
// as its context menu: Cut, Copy, Paste, Rename, Delete, New Folder and
// Properties. They work on the view's selection (the tree: its selected
// folder; the list: its selected items) and on its folder (where Paste and
// New Folder put things). Every change of the file system is a request to
// the ShellOperations; so are the view's drops and names edited in place.
// The commands run without a question of their own.

#include "platform/shell/operation_handler.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;
class QWidget;

namespace platform::shell {

class ShellList;
class ShellOperations;
class ShellTree;

class ShellActions : public QObject {
    Q_OBJECT
public:
    enum class Command { Cut, Copy, Paste, Rename, Delete, NewFolder, Properties };

    ShellActions(ShellTree* tree, ShellOperations* operations);
    ShellActions(ShellList* list, ShellOperations* operations);

    QAction* Action(Command command) const;
    // The view's context menu; a window may add entries of its own.
    QMenu* ContextMenu() const { return menu_; }

    // The name of a new folder (by default "New Folder", or "Neuer Ordner"
    // with German chosen; a taken name gets " (2)", " (3)" ...).
    void SetNewFolderName(const QString& name) { newFolderName_ = name; }
    // The first free name of a new folder in folder.
    static QString FreeFolderName(const QString& folder, const QString& name);

    // Brings the actions' enabled states up to date (done by itself on every
    // change of the selection and of the clipboard).
    void UpdateActions();

private:
    struct View {
        QWidget* widget;                  // the shortcuts serve it and its children
        QList<QAbstractItemView*> views;  // each shows the context menu
        std::function<QStringList()> selected;
        std::function<QString()> folder;
        std::function<void(const QString&)> editName;
    };
    ShellActions(View view, ShellOperations* operations, QObject* parent);

    void Run(Command command);
    void Rename(const QString& path, const QString& newName);
    void Drop(Operation operation, const QStringList& sources, const QString& folder);
    void NewFolder();
    void ShowMenu(QAbstractItemView* view, const QPoint& pos);

    View view_;
    ShellOperations* operations_;
    QList<QAction*> actions_;
    QMenu* menu_;
    QString newFolderName_;  // empty: the default in the language chosen
};

}  // namespace platform::shell
