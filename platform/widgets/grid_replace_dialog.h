#pragma once
// A modeless find-and-replace dialog bound to one StringGrid. "Ok" replaces
// the next occurrence (one per press), "Replace all" every occurrence in the
// scope, "Cancel" closes the dialog. With "Prompt on replace" each occurrence
// is shown and the user answers Yes (replace), No (skip) or Cancel (stop).
// "Ignore HTML tags" is kept for the look of the dialog; the cells hold plain
// text, so it changes nothing.

#include "platform/widgets/grid_search.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {

class GridReplaceDialog : public QDialog {
    Q_OBJECT
public:
    using MessageFunction = std::function<void(const QString& text)>;
    using AskFunction = std::function<QMessageBox::StandardButton(const QString& question)>;

    explicit GridReplaceDialog(StringGrid* grid, QWidget* parent = nullptr);

    // Replaces the message and question boxes (for tests).
    void setMessageFunction(MessageFunction show) { showMessage_ = std::move(show); }
    void setAskFunction(AskFunction ask) { ask_ = std::move(ask); }

    void setFindText(const QString& text);
    void setReplaceText(const QString& text);
    // Sets the options shown in the dialog (find text aside).
    void setOptions(const GridSearchOptions& options);
    GridSearchOptions options() const;
    void setPromptOnReplace(bool on);

    // The buttons' actions. replaceNext answers whether it replaced,
    // replaceAll how many occurrences it replaced.
    bool replaceNext();
    int replaceAll();

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* replaceAllButton() const { return replaceAll_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restart();
    void replaceAt(const GridMatch& match);

    StringGrid* grid_;
    QLineEdit* findEdit_;
    QLineEdit* replaceEdit_;
    QRadioButton* direction_[4];
    QRadioButton* scope_[3];
    QCheckBox* caseSensitive_;
    QCheckBox* wholeWords_;
    QCheckBox* matchFromFirstChar_;
    QCheckBox* ignoreHtmlTags_;
    QCheckBox* findInFixedCells_;
    QCheckBox* promptOnReplace_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* replaceAll_;

    MessageFunction showMessage_;
    AskFunction ask_;
    // Where "Ok" goes on: the previous occurrence and its length now.
    std::optional<GridMatch> previous_;
    int previousLength_ = 0;
    bool foundAny_ = false;
};

}  // namespace platform
