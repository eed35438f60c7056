#pragma once
// The file dialogs of the main window's commands and of the program choosers
// of the configuration, as Qt file dialogs.

#include "entry/dialogs/program_choosers.h"
#include "entry/session/main_commands.h"

class QWidget;

namespace entry {

class QtCommandDialogs : public CommandDialogs {
public:
    explicit QtCommandDialogs(QWidget* parent) : parent_(parent) {}

    std::optional<std::string> ChooseWorkbook(const std::string& initialFolder) override;
    std::optional<std::string> ChooseWorkbookToEdit(const std::string& initialFolder) override;
    std::optional<std::string> ChooseScanFile(const std::string& initialFolder) override;

private:
    QWidget* parent_;
};

class QtProgramDialogs : public ProgramDialogs {
public:
    explicit QtProgramDialogs(QWidget* parent) : parent_(parent) {}

    std::optional<std::string> ChooseProgram(const std::string& filterLabel, const std::string& initialFolder) override;

private:
    QWidget* parent_;
};

}  // namespace entry
