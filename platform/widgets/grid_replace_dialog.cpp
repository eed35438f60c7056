/*
 * A dialog that steps through the matches GridSearch finds in a grid and writes the replacements
 * back. The widgets themselves hold the options: options() reads them afresh for every search, and
 * setOptions only sets the widgets. replaceNext remembers its place between presses in previous_,
 * previousLength_ and foundAny_, while replaceAll runs its own loop from the start. The remembered
 * place counts only for the options it was found with, so changes to them call restart(). Messages
 * and questions go through two replaceable functions.
 */
#include "platform/widgets/grid_replace_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform {

namespace {

// Fills the caller's array with one button per caption, so the array must have room for all of
// them and the list must not be empty. The buttons share the group box as parent, which makes Qt
// keep just one of them checked.
QGroupBox* RadioGroup(const QString& title, QRadioButton** buttons, const QStringList& captions)
{
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    for (int i = 0; i < captions.size(); ++i) {
        buttons[i] = new QRadioButton(captions[i], group);
        layout->addWidget(buttons[i]);
    }
    buttons[0]->setChecked(true);
    return group;
}

}  // namespace

GridReplaceDialog::GridReplaceDialog(StringGrid* grid, QWidget* parent)
    : QDialog(parent), grid_(grid)
{
    setWindowTitle(QStringLiteral("Replace text"));
    setModal(false);

    findEdit_ = new QLineEdit(this);
    replaceEdit_ = new QLineEdit(this);
    auto* texts = new QFormLayout;
    texts->addRow(QStringLiteral("Text to find"), findEdit_);
    texts->addRow(QStringLiteral("Text to replace"), replaceEdit_);

    // The captions stand in the order of SearchDirection, and those of the scope in the order of
    // SearchScope: options() and setOptions() convert between a button's index and the enum value.
    // Reordering one side alone would make the dialog search in another direction than it shows.
    QGroupBox* direction = RadioGroup(QStringLiteral("Direction"), direction_,
                                      {QStringLiteral("Forward (top to bottom)"),
                                       QStringLiteral("Forward (left to right)"),
                                       QStringLiteral("Backward (bottom to top)"),
                                       QStringLiteral("Backward (right to left)")});
    QGroupBox* scope = RadioGroup(QStringLiteral("Scope"), scope_,
                                  {QStringLiteral("All cells"), QStringLiteral("Current row only"),
                                   QStringLiteral("Current column only")});

    caseSensitive_ = new QCheckBox(QStringLiteral("&Case sensitive"), this);
    wholeWords_ = new QCheckBox(QStringLiteral("&Whole words only"), this);
    matchFromFirstChar_ = new QCheckBox(QStringLiteral("&Match from first char"), this);
    ignoreHtmlTags_ = new QCheckBox(QStringLiteral("&Ignore HTML tags"), this);
    findInFixedCells_ = new QCheckBox(QStringLiteral("&Find in fixed cells"), this);
    promptOnReplace_ = new QCheckBox(QStringLiteral("&Prompt on replace"), this);
    auto* options = new QGridLayout;
    options->addWidget(caseSensitive_, 0, 0);
    options->addWidget(wholeWords_, 1, 0);
    options->addWidget(matchFromFirstChar_, 2, 0);
    options->addWidget(ignoreHtmlTags_, 0, 1);
    options->addWidget(findInFixedCells_, 1, 1);
    options->addWidget(promptOnReplace_, 2, 1);

    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    replaceAll_ = new QPushButton(QStringLiteral("Replace all"), this);
    ok_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(replaceAll_);

    auto* groups = new QHBoxLayout;
    groups->addWidget(direction);
    groups->addWidget(scope);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addLayout(groups);
    layout->addLayout(options);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, [this] { replaceNext(); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::hide);
    // Any change of what to look for starts the search over.
    connect(findEdit_, &QLineEdit::textChanged, this, [this] { restart(); });
    for (QRadioButton* b : direction_)
        connect(b, &QRadioButton::toggled, this, [this] { restart(); });
    for (QRadioButton* b : scope_)
        connect(b, &QRadioButton::toggled, this, [this] { restart(); });
    // The replacement text, the HTML box and the prompt box are not connected, since they do not
    // affect which occurrences are found; changing them between two presses keeps the place.
    for (QCheckBox* c : {caseSensitive_, wholeWords_, matchFromFirstChar_, findInFixedCells_})
        connect(c, &QCheckBox::toggled, this, [this] { restart(); });

    showMessage_ = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    // No is the button that Return presses, so an occurrence is replaced only on a deliberate Yes.
    // Escape counts as Cancel and stops.
    ask_ = [this](const QString& question) {
        return QMessageBox::question(this, windowTitle(), question,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    };
}

void GridReplaceDialog::setFindText(const QString& text)
{
    findEdit_->setText(text);
}

void GridReplaceDialog::setReplaceText(const QString& text)
{
    replaceEdit_->setText(text);
}

// options.findText is not taken over; setFindText sets it. Each box that changes sends its toggled
// signal, so a search under way starts over where the option matters to it.
void GridReplaceDialog::setOptions(const GridSearchOptions& options)
{
    caseSensitive_->setChecked(options.caseSensitive);
    wholeWords_->setChecked(options.wholeWords);
    matchFromFirstChar_->setChecked(options.matchFromFirstChar);
    findInFixedCells_->setChecked(options.findInFixedCells);
    direction_[static_cast<int>(options.direction)]->setChecked(true);
    scope_[static_cast<int>(options.scope)]->setChecked(true);
}

GridSearchOptions GridReplaceDialog::options() const
{
    GridSearchOptions options;
    options.findText = findEdit_->text();
    options.caseSensitive = caseSensitive_->isChecked();
    options.wholeWords = wholeWords_->isChecked();
    options.matchFromFirstChar = matchFromFirstChar_->isChecked();
    options.findInFixedCells = findInFixedCells_->isChecked();
    for (int i = 0; i < 4; ++i)
        if (direction_[i]->isChecked())
            options.direction = static_cast<SearchDirection>(i);
    for (int i = 0; i < 3; ++i)
        if (scope_[i]->isChecked())
            options.scope = static_cast<SearchScope>(i);
    return options;
}

void GridReplaceDialog::setPromptOnReplace(bool on)
{
    promptOnReplace_->setChecked(on);
}

void GridReplaceDialog::showEvent(QShowEvent* event)
{
    // Cancel only hides the dialog and the object lives on with its old place. The grid may have
    // changed in the meantime, so a newly shown dialog begins at the first occurrence.
    restart();
    QDialog::showEvent(event);
}

void GridReplaceDialog::restart()
{
    previous_.reset();
    previousLength_ = 0;
    foundAny_ = false;
}

// Reads the cell's present text and exchanges just the matched part, so earlier replacements in
// the same cell are kept. The match must come from the text as it is now, or its offset would
// point elsewhere.
void GridReplaceDialog::replaceAt(const GridMatch& match)
{
    QString text = grid_->cell(match.column, match.row);
    text.replace(match.offset, match.length, replaceEdit_->text());
    grid_->setCell(match.column, match.row, text);
}

// One step: finds the occurrence after the remembered one, selects its cell, asks if wanted, then
// replaces it. False means nothing was replaced, either because nothing was found or because the
// answer was not Yes.
bool GridReplaceDialog::replaceNext()
{
    const GridSearch search(*grid_, options());
    const std::optional<GridMatch> match = previous_ ? search.next(*previous_, previousLength_) : search.first();
    if (!match) {
        showMessage_(foundAny_ ? QStringLiteral("No more occurences of text ") + findEdit_->text()
                               : QStringLiteral("Could not find text"));
        // The press after this message begins again at the first occurrence.
        restart();
        return false;
    }
    foundAny_ = true;
    grid_->setCurrentCell(match->column, match->row);
    // Remembered before the question, so that after No the next press goes on behind this
    // occurrence instead of offering it again.
    previous_ = match;
    previousLength_ = match->length;
    if (promptOnReplace_->isChecked()) {
        const auto answer = ask_(QStringLiteral("Replace this occurence ?"));
        // Forgets the place just stored: after Cancel the next press begins at the first
        // occurrence, after No at the following one.
        if (answer == QMessageBox::Cancel)
            restart();
        if (answer != QMessageBox::Yes)
            return false;
    }
    replaceAt(*match);
    // The occurrence now has the length of the new text. With "cat" at offset 4 replaced by
    // "lion", a forward search goes on at 8, not at 7 inside the new word.
    previousLength_ = static_cast<int>(replaceEdit_->text().size());
    return true;
}

int GridReplaceDialog::replaceAll()
{
    // Drops the place "Ok" had reached, as the replacements below shift the offsets it rests on.
    restart();
    const GridSearch search(*grid_, options());
    const int replacementLength = static_cast<int>(replaceEdit_->text().size());
    int replaced = 0;
    bool found = false;
    for (std::optional<GridMatch> match = search.first(); match;) {
        found = true;
        int lengthNow = match->length;
        bool replace = true;
        if (promptOnReplace_->isChecked()) {
            // Selected before the question, so the user can see which cell it is about.
            grid_->setCurrentCell(match->column, match->row);
            const auto answer = ask_(QStringLiteral("Replace this occurence ?"));
            // Leaves the loop at once; what was replaced so far stays and is counted in the
            // result.
            if (answer == QMessageBox::Cancel)
                break;
            replace = answer == QMessageBox::Yes;
        }
        if (replace) {
            replaceAt(*match);
            lengthNow = replacementLength;
            ++replaced;
        }
        // Passing the new length is what lets the loop end when the replacement contains the text
        // to find. Replacing "a" by "aa" at offset 0 goes on at 2; from 1 it would find the "a"
        // just written, again and again.
        match = search.next(*match, lengthNow);
    }
    // Tests found, not replaced: when the user answers No to every question the result is 0, but
    // there is no message.
    if (!found)
        showMessage_(QStringLiteral("Could not find text"));
    return replaced;
}

}  // namespace platform
