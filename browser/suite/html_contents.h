#pragma once
// The title page, the frameset and the contents pages of the suite's result
// listings, written with the page writer of html_writer.h. Only EndRun's page
// finisher (FinishHtmlPages) reaches them, and nothing in KorvaneEntryBrowser
// starts a run.

#include "core/fio.h"

#include <string>

namespace browser {

// The frameset file being written.
inline core::FileM2 HtmlFrameset;

// Opens fileName as the page (staged) and writes the title page: the head
// "TitleFrame", then a coloured table of the caption (one of more than 20
// characters is broken with "<BR>" before its last blank among the characters
// 2 to 20), the project's title (core::ProjectPara.ProjectName), the data-set
// title, the author (FirstPersonName) and the coordinator (SecondPersonName).
// Closed with mode 0.
void WriteHtmlTitlePage(const std::string& caption, const std::string& fileName, const std::string& dataSetTitle);

// Writes the frameset page fileName: the title frame of rowPercent % (at least
// two digits) over the navigation frame of columnPercent % beside the main
// frame, each page named by its plain file name, percent-encoded. The page
// then replaces "index.html" of its folder in one step (the old one is never
// removed first); an "index.html" that is a symbolic link, a folder or
// anything but a file is logged and left alone, and the frameset keeps its
// own name.
void WriteHtmlFrameset(const std::string& fileName, const std::string& navigationPage, const std::string& titlePage,
                       int columnPercent, int rowPercent, const std::string& mainPage);

// For each data folder D of DirectoryLevels[1..DirectoryLevelCount] (at most
// 10), titled DirectoryNames: the title page, the start of the listing
// (D + "." + SuiteFileNames.ContentsListing), the frameset and the contents
// page. The contents page links the published find-unit and typology pages
// when the index page is found in the folder the table gives their header
// pages, then each subfolder F of the base folder (the folder above the
// listing's folder; "Contents", "Plesmar", names beginning with "." and links
// to folders left out, at most 2000, in byte order) that holds
// "HTML/index.html" (with the title of the data set named F, or F) or
// "Contents/HTML/index.html" (with F). The base folder is listed by its path,
// never from the root.
void WriteContentsPages();

// EndRun's page finisher: closes the page being written (mode 0) and writes
// the contents pages.
void FinishHtmlPages();

}  // namespace browser
