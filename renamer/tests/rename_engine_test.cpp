// The row-by-row rename on real folders: every case checks the whole tree
// afterwards, so a lost or overwritten file shows as a difference.

#include "core/tests/test_support.h"
#include "renamer/rename_engine.h"
#include "renamer/tests/file_tree.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace testing_support;

namespace {

// "old>new", both relative to root; a target written "=text" is taken as it
// stands (an empty or relative target).
std::vector<renamer::RenamePair> Pairs(const QString& root, const QStringList& rows)
{
    std::vector<renamer::RenamePair> pairs;
    for (const QString& row : rows) {
        const QStringList parts = row.split(QLatin1Char('>'));
        // "a>=b.txt" gives the relative target "b.txt", "a>=" an empty one and "a>=/" the root
        // itself. Sources have no such form and are always below root.
        const QString to = parts[1].startsWith(QLatin1Char('=')) ? parts[1].mid(1) : root + QLatin1Char('/') + parts[1];
        pairs.push_back({QFile::encodeName(root + QLatin1Char('/') + parts[0]).toStdString(),
                         QFile::encodeName(to).toStdString()});
    }
    return pairs;
}

// One letter per row: Renamed, Unchanged, Not absolute, folder not Created,
// Move failed, target names no entry (Slash at its end).
QString Outcomes(const renamer::RenameReport& report)
{
    QString letters;
    // The outcome's value is the index into the string, so the letters must stay in the order of
    // RowOutcome. The last one, C, stands for ControlCharacter.
    for (const renamer::RowResult& row : report.rows)
        letters += QStringLiteral("RUNFMSC").at(static_cast<int>(row.outcome));
    return letters;
}

}  // namespace

// Qt Test runs each private slot as a test and takes the rows of a test from the slot of the same
// name with "_data" at its end.
class RenameEngineTest : public QObject {
    Q_OBJECT
private slots:
    void renamesRowsInOrderAndNeverReplaces_data();
    void renamesRowsInOrderAndNeverReplaces();
    void movesAcrossFileSystemsWithoutReplacing();
    void emptiedFolderStopIsTheCommonFolderButNeverTopLevel_data();
    void emptiedFolderStopIsTheCommonFolderButNeverTopLevel();
};

// Each row gives the tree before, the pairs, the expected count and letters, and the tree after.
// The last list must be in sorted order and name every folder as its own entry, because it is
// compared with the sorted list from ReadTree.
void RenameEngineTest::renamesRowsInOrderAndNeverReplaces_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("same-folder rename") << QStringList{"a=A"} << QStringList{"a>b"} << 1 << "R"
                                        << QStringList{"b=A"};
    QTest::newRow("equal row skipped") << QStringList{"a=A"} << QStringList{"a>a"} << 0 << "U"
                                       << QStringList{"a=A"};
    // Row 1 finds b still taken and fails. Row 2 then frees b, but row 1 is not tried again, so a
    // stays.
    QTest::newRow("chain in unsafe order") << QStringList{"a=A", "b=B"} << QStringList{"a>b", "b>c"} << 1 << "MR"
                                           << QStringList{"a=A", "c=B"};
    // The same two renames in reverse order: b is free by the time a needs it.
    QTest::newRow("chain in safe order") << QStringList{"a=A", "b=B"} << QStringList{"b>c", "a>b"} << 2 << "RR"
                                         << QStringList{"b=A", "c=B"};
    // Each target is the current name of the other row. No temporary name is used, so both rows
    // fail and both files stay.
    QTest::newRow("swap") << QStringList{"a=A", "b=B"} << QStringList{"a>b", "b>a"} << 0 << "MM"
                          << QStringList{"a=A", "b=B"};
    QTest::newRow("cycle") << QStringList{"a=A", "b=B", "c=C"} << QStringList{"a>b", "b>c", "c>a"} << 0 << "MMM"
                           << QStringList{"a=A", "b=B", "c=C"};
    // The first row takes x, so the second finds its target occupied by the result of an earlier
    // row and b keeps its name.
    QTest::newRow("duplicate target") << QStringList{"a=A", "b=B"} << QStringList{"a>x", "b>x"} << 1 << "RM"
                                      << QStringList{"b=B", "x=A"};
    QTest::newRow("existing unrelated file") << QStringList{"a=A", "u=U"} << QStringList{"a>u"} << 0 << "M"
                                             << QStringList{"a=A", "u=U"};
    QTest::newRow("empty target") << QStringList{"a=A"} << QStringList{"a>="} << 0 << "N" << QStringList{"a=A"};
    // The NUL is added as a QChar because a plain string literal would end at it.
    QTest::newRow("NUL in the target") << QStringList{"a=A"} << QStringList{QStringLiteral("a>b") + QChar(0) + "c"}
                                       << 0 << "C" << QStringList{"a=A"};
    QTest::newRow("line break in the target") << QStringList{"a=A"} << QStringList{"a>b\nc"} << 0 << "C"
                                              << QStringList{"a=A"};
    QTest::newRow("line break in the source") << QStringList{"a\nb=A"} << QStringList{"a\nb>c"} << 0 << "C"
                                              << QStringList{"a\nb=A"};
    QTest::newRow("relative target") << QStringList{"a=A"} << QStringList{"a>=b.txt"} << 0 << "N"
                                     << QStringList{"a=A"};
    // A plain POSIX rename may replace an empty folder with another folder, so this row shows that
    // folders are protected from replacement as well.
    QTest::newRow("folder onto an empty folder") << QStringList{"d/f=F", "e/"} << QStringList{"d>e"} << 0 << "M"
                                                 << QStringList{"d/", "d/f=F", "e/"};
    QTest::newRow("case-only rename") << QStringList{"a=A"} << QStringList{"a>A"} << 1 << "R"
                                      << QStringList{"A=A"};
    // The two names differ only in case and are two files here, so the rename counts as a
    // collision. The contents show which file is which.
    QTest::newRow("case-only onto another file") << QStringList{"a=a", "A=B"} << QStringList{"a>A"} << 0 << "M"
                                                 << QStringList{"A=B", "a=a"};
    QTest::newRow("move into missing folders")
        << QStringList{"s/a=A", "s/k=K"} << QStringList{"s/a>t/u/a"} << 1 << "R"
        << QStringList{"s/", "s/k=K", "t/", "t/u/", "t/u/a=A"};
    // r and then q are empty after the move and are removed; p still holds keep, so the climb ends
    // there.
    QTest::newRow("emptied folders removed up to the first that holds an entry")
        << QStringList{"p/keep=K", "p/q/r/a=A"} << QStringList{"p/q/r/a>t/a"} << 1 << "R"
        << QStringList{"p/", "p/keep=K", "t/", "t/a=A"};
    // A dot file counts as an entry, so s is not empty and stays.
    QTest::newRow("folder holding a hidden file stays")
        << QStringList{"s/.hidden=H", "s/a=A"} << QStringList{"s/a>t/a"} << 1 << "R"
        << QStringList{"s/", "s/.hidden=H", "t/", "t/a=A"};
    QTest::newRow("refused move removes no folder")
        << QStringList{"s/a=A", "t/a=T"} << QStringList{"s/a>t/a"} << 0 << "M"
        << QStringList{"s/", "s/a=A", "t/", "t/a=T"};
    // The missing source is reported as a failed move, and t does not appear in the tree
    // afterwards.
    QTest::newRow("vanished source creates no folder") << QStringList{"k=K"} << QStringList{"gone>t/gone"} << 0
                                                       << "M" << QStringList{"k=K"};
    QTest::newRow("folder moved into a new folder") << QStringList{"d/f=F"} << QStringList{"d>x/d"} << 1 << "R"
                                                    << QStringList{"x/", "x/d/", "x/d/f=F"};
    // d/sub is made for the target before the move of d into itself fails, and is then removed
    // again. d stays because it still holds f.
    QTest::newRow("folder into itself refused, made folders taken back")
        << QStringList{"d/f=F"} << QStringList{"d>d/sub/d"} << 0 << "M" << QStringList{"d/", "d/f=F"};
    // Row 1 has already moved f along with its folder, so the source path d/f of row 2 no longer
    // exists.
    QTest::newRow("folder renamed before its child's row") << QStringList{"d/f=F"} << QStringList{"d>e", "d/f>d/g"}
                                                           << 1 << "RM" << QStringList{"e/", "e/f=F"};
    // A target ending in "/" names no entry: refused before a folder is made.
    QTest::newRow("file onto a target with a trailing slash")
        << QStringList{"a=A"} << QStringList{"a>b/"} << 0 << "S" << QStringList{"a=A"};
    QTest::newRow("trailing slash onto missing folders")
        << QStringList{"a=A"} << QStringList{"a>new/deeper/"} << 0 << "S" << QStringList{"a=A"};
    QTest::newRow("trailing slash onto an existing empty folder")
        << QStringList{"a=A", "e/"} << QStringList{"a>e/"} << 0 << "S" << QStringList{"a=A", "e/"};
    // "new/." becomes "new/" and "e/new/.." becomes "e/", so both end in a slash once the dots are
    // resolved.
    QTest::newRow("target ending in '.' or '..'")
        << QStringList{"a=A", "b=B", "e/"} << QStringList{"a>new/.", "b>e/new/.."} << 0 << "SS"
        << QStringList{"a=A", "b=B", "e/"};
    // The trailing slash is judged before equality: the row is refused, not reported as Unchanged.
    QTest::newRow("folder onto its own name with a trailing slash")
        << QStringList{"d/f=F"} << QStringList{"d>d/"} << 0 << "S" << QStringList{"d/", "d/f=F"};
    QTest::newRow("the root as the target") << QStringList{"a=A"} << QStringList{"a>=/"} << 0 << "S"
                                            << QStringList{"a=A"};
    // A refusal ends only its own row; b is still renamed and the count is 1.
    QTest::newRow("rows after a refused one go on")
        << QStringList{"a=A", "b=B"} << QStringList{"a>x/", "b>y"} << 1 << "SR" << QStringList{"a=A", "y=B"};
    // The target resolves to x/a before any folder is made, so "new" never appears.
    QTest::newRow("'..' in the target creates no detour folder")
        << QStringList{"a=A", "x/"} << QStringList{"a>new/../x/a"} << 1 << "R" << QStringList{"x/", "x/a=A"};
    // The target resolves to d/e/x/d. Only x is made for it, and only x is taken back; e was there
    // before and stays although it is empty.
    QTest::newRow("'..' in a refused target keeps an existing empty folder")
        << QStringList{"d/f=F", "d/e/"} << QStringList{"d>new/../d/e/x/d"} << 0 << "M"
        << QStringList{"d/", "d/e/", "d/f=F"};
    // home/Pictures is a link to data/pics/alice: the climb follows the
    // typed path, so nothing behind the link is removed.
    QTest::newRow("source folder reached through a link stays, with the folders behind it")
        << QStringList{"data/pics/alice/a=A", "home/Pictures->../data/pics/alice", "home/other/"}
        << QStringList{"home/Pictures/a>home/other/a"} << 1 << "R"
        << QStringList{"data/", "data/pics/", "data/pics/alice/", "home/", "home/Pictures->../data/pics/alice",
                       "home/other/", "home/other/a=A"};
    // sub is a real folder, but its typed path leads through the link, so it stays even though the
    // move has emptied it.
    QTest::newRow("folder below a link stays")
        << QStringList{"data/pics/alice/sub/a=A", "home/Pictures->../data/pics/alice", "home/other/"}
        << QStringList{"home/Pictures/sub/a>home/other/a"} << 1 << "R"
        << QStringList{"data/", "data/pics/", "data/pics/alice/", "data/pics/alice/sub/", "home/",
                       "home/Pictures->../data/pics/alice", "home/other/", "home/other/a=A"};
    // Row 1 empties sub through the link and leaves it there. In row 2 alice therefore still holds
    // sub and is not removed either.
    QTest::newRow("typed common base is the stop, not the link's target")
        << QStringList{"data/pics/alice/a=A", "data/pics/alice/sub/b=B", "home/Pictures->../data/pics/alice"}
        << QStringList{"home/Pictures/sub/b>data/pics/b", "data/pics/alice/a>data/a"} << 2 << "RR"
        << QStringList{"data/", "data/a=A", "data/pics/", "data/pics/alice/", "data/pics/alice/sub/", "data/pics/b=B",
                       "home/", "home/Pictures->../data/pics/alice"};
    // A name of 300 characters exceeds the usual limit of 255 bytes. t/new and t/new/deeper exist
    // by then and are removed again, while t was there before and stays.
    QTest::newRow("folders made before a name too long are taken back")
        << QStringList{"a=A", "t/"} << QStringList{"a>t/new/deeper/" + QString(300, 'x') + "/a"} << 0 << "F"
        << QStringList{"a=A", "t/"};
    // Here the long name is the entry itself, so the folders can all be made and it is the move
    // that fails: M instead of F.
    QTest::newRow("folders made for a file name too long are taken back")
        << QStringList{"a=A", "t/"} << QStringList{"a>t/new/deeper/" + QString(300, 'x')} << 0 << "M"
        << QStringList{"a=A", "t/"};
    // f is a file, so no folder can be made below it, and f keeps its content.
    QTest::newRow("target folder blocked by a file") << QStringList{"a=A", "f=F"} << QStringList{"a>f/sub/a"} << 0
                                                     << "F" << QStringList{"a=A", "f=F"};
}

void RenameEngineTest::renamesRowsInOrderAndNeverReplaces()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, rows);
    QFETCH(int, count);
    QFETCH(QString, outcomes);
    QFETCH(QStringList, after);
    // The function runs once per data row, so each case gets a fresh folder, which is deleted when
    // dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteTree(dir.path(), before);

    const renamer::RenameReport report = renamer::RenameRows(Pairs(dir.path(), rows));

    QCOMPARE(report.renamedCount, count);
    QCOMPARE(Outcomes(report), outcomes);
    QCOMPARE(ReadTree(dir.path()), after);
}

void RenameEngineTest::movesAcrossFileSystemsWithoutReplacing()
{
    // Crossing file systems needs a second one to be present; without it the test is skipped, not
    // failed.
    const std::string other = testing_support::SecondFileSystem();
    if (other.empty())
        QSKIP(testing_support::kNoSecondFileSystem);
    QTemporaryDir here;
    QTemporaryDir there(QFile::decodeName(other.c_str()) + QStringLiteral("/ostrabel-test-XXXXXX"));
    QVERIFY(here.isValid() && there.isValid());
    // Three rows cover a file to a free name, a file to a taken name and a folder. b and d keep s
    // from being emptied by the first row.
    WriteTree(here.path(), {"s/a=A", "s/b=B", "s/d/f=F"});
    WriteTree(there.path(), {"t/b=T"});
    const std::vector<renamer::RenamePair> pairs{
        {QFile::encodeName(here.path() + "/s/a").toStdString(), QFile::encodeName(there.path() + "/n/a").toStdString()},
        {QFile::encodeName(here.path() + "/s/b").toStdString(), QFile::encodeName(there.path() + "/t/b").toStdString()},
        // Folders are not moved across file systems; the folders made for
        // the row are taken back.
        {QFile::encodeName(here.path() + "/s/d").toStdString(), QFile::encodeName(there.path() + "/m/n/d").toStdString()},
    };

    const renamer::RenameReport report = renamer::RenameRows(pairs);

    // Only the first file crosses over. Comparing both trees shows that b exists on each side with
    // its own content and that the m/n made for the folder row is gone.
    QCOMPARE(Outcomes(report), QStringLiteral("RMM"));
    QCOMPARE(ReadTree(here.path()), (QStringList{"s/", "s/b=B", "s/d/", "s/d/f=F"}));
    QCOMPARE(ReadTree(there.path()), (QStringList{"n/", "n/a=A", "t/", "t/b=T"}));
}

void RenameEngineTest::emptiedFolderStopIsTheCommonFolderButNeverTopLevel_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("stop");
    // The source folder is /x/y/a/b, so a and b may be removed when empty, but y may not.
    QTest::newRow("siblings") << "/x/y/a/b" << "/x/y/c" << "/x/y";
    QTest::newRow("target below source") << "/x/y" << "/x/y/z" << "/x/y";
    // The common folder is "/", which is never the answer, so the first folder of the source path,
    // /x, is returned.
    QTest::newRow("only the root in common") << "/x/y/z" << "/w/v" << "/x";
    QTest::newRow("source directly below the root") << "/x" << "/w" << "/x";
    // The source becomes /x/z/a before the comparison, which makes /x/z the common folder. Without
    // that step the result would be /x.
    QTest::newRow("'..' taken on the text") << "/x/y/../z/a" << "/x/z/b" << "/x/z";
}

// The paths are only compared as text, so no folders have to be created for this test.
void RenameEngineTest::emptiedFolderStopIsTheCommonFolderButNeverTopLevel()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, stop);
    QCOMPARE(QString::fromStdString(renamer::EmptiedFolderStop(source.toStdString(), target.toStdString())), stop);
}

// This main starts only a QCoreApplication, so the test needs no display. The moc file has to be
// included below because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(RenameEngineTest)
#include "rename_engine_test.moc"
