#pragma once
// The shell browser's parts as a window shows them, over a temporary tree,
// with a handler that records every request and carries it out (a trash
// folder of the tree stands in for the desktop's trash).

#include "platform/shell/file_operations.h"
#include "platform/shell/folder_combo.h"
#include "platform/shell/shell_actions.h"
#include "platform/shell/shell_link.h"
#include "platform/shell/shell_list.h"
#include "platform/shell/shell_model.h"
#include "platform/shell/shell_operations.h"
#include "platform/shell/shell_tree.h"
#include "platform/shell/thumbnail_preview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

namespace shell_test {

using namespace platform::shell;

inline void Write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

inline QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool Exists(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

inline std::vector<std::string> Paths(std::initializer_list<QString> paths)
{
    std::vector<std::string> converted;
    for (const QString& path : paths)
        converted.push_back(path.toStdString());
    return converted;
}

struct RecordingHandler : OperationHandler {
    explicit RecordingHandler(const QString& trash)
        : files([trash](const std::string& path, std::error_code& error) {
              const QString from = QString::fromStdString(path);
              if (!QFile::rename(from, trash + '/' + QFileInfo(from).fileName())) {
                  error = std::make_error_code(std::errc::permission_denied);
                  return false;
              }
              return true;
          })
    {
    }
    OperationOutcome Perform(const OperationRequest& request) override
    {
        requests.push_back(request);
        return files.Perform(request);
    }
    FileOperations files;
    std::vector<OperationRequest> requests;
};

// root/ with A/A1, A/A2 and B, pictures in A, a trash folder beside root.
struct Browser {
    QTemporaryDir dir;
    QString root = dir.path() + "/root";
    QString trash = dir.path() + "/trash";
    RecordingHandler handler{trash};
    ShellOperations operations{&handler};
    QWidget window;
    ShellTree* tree = new ShellTree(&window);
    ShellList* list = new ShellList(&window);
    FolderCombo* combo = new FolderCombo(&window);
    ThumbnailPreview* preview = new ThumbnailPreview(&window);
    ShellLink link{tree, list, combo, preview};
    ShellActions* treeActions = new ShellActions(tree, &operations);
    ShellActions* listActions = new ShellActions(list, &operations);

    Browser()
    {
        QDir().mkpath(root + "/A/A1");
        QDir().mkpath(root + "/A/A2");
        QDir().mkpath(root + "/B");
        QDir().mkpath(trash);
        Write(root + "/A/a.gif", "a");
        Write(root + "/A/b.gif", "b");
        Write(root + "/A/c.txt", "c");
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        auto* panes = new QHBoxLayout;
        layout->addLayout(panes);
        auto* left = new QVBoxLayout;
        left->addWidget(tree);
        left->addWidget(preview);
        panes->addLayout(left);
        panes->addWidget(list, 1);
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        tree->SetRoot(root);
    }

    // Shows folder in the list and waits until its entries are there.
    void Open(const QString& folder)
    {
        link.Browse(folder);
        QTRY_COMPARE(list->Model()->rowCount(list->ItemView()->rootIndex()),
                     static_cast<int>(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()));
        // The model sorts and the view lays out the items a moment later.
        QTest::qWait(20);
        list->ItemView()->doItemsLayout();
    }

    QModelIndex InList(const QString& name) const
    {
        return list->Model()->IndexOf(list->Path() + '/' + name);
    }

    void SelectInList(const QStringList& names)
    {
        list->ItemView()->clearSelection();
        for (const QString& name : names)
            list->ItemView()->selectionModel()->select(InList(name), QItemSelectionModel::Select |
                                                                      QItemSelectionModel::Rows);
    }
};

// The name editor open in the view, nullptr when there is none.
inline QLineEdit* NameEditor(QAbstractItemView* view)
{
    for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// Opens the view's context menu at pos (viewport coordinates) as a right
// click does and clicks the entry with that text.
inline void ClickMenuEntry(QAbstractItemView* view, const QPoint& pos, const QString& text)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &event);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text().remove('&') == text) {
            QVERIFY2(action->isEnabled(), qPrintable(text + " is disabled"));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    menu->close();
    QFAIL(qPrintable("no menu entry " + text));
}

}  // namespace shell_test
