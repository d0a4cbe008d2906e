/*
 * Drives a files bar through its model and checks what the bar shows, enables and asks for. The
 * fixture owns a scripted reader, a model over that reader with a fixed clock, and a window that
 * holds the bar. A test calls show() first, then usually load(), which starts the model's reads
 * and answers them by hand. It then clicks pieces of the bar or changes the session, and compares
 * the widgets with the model and with the reader's recorded calls. Reads stay pending until
 * answered, so the state between asking and answering can be checked too, and events are processed
 * before widgets that follow the model are looked at.
 */
#include "Shell/AgentFiles/FilesBar.h"

#include "Files/FilesChangedList.h"
#include "Files/FilesDownload.h"
#include "Files/FilesListing.h"
#include "Files/FilesSession.h"
#include "Files/FilesVersionList.h"
#include "Files/FilesWords.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesRangePicker.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPanelClose.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/PanelCloseKey.h"
#include "Shell/Marketplace/Kit/FilterPill.h"

#include "Fakes/Files/ScriptedFilesReader.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The one instant used both as the model's clock and as the origin of the saved times, so expected
// time labels don't depend on when the test runs.
const QDateTime filesBarNow = QDateTime::fromSecsSinceEpoch(1'780'000'000, QTimeZone::utc());

// Builds versions from newest to oldest, ten minutes apart: v-0 was saved 600 seconds before the
// fixed now, v-1 1,200 seconds, and v-11 7,200 seconds. The five reasons repeat, so v-5 has the
// reason of v-0 again. The result depends only on the count, and a shorter list is the start of a
// longer one; tests rely on this when they call it again to work out expected rows.
QList<FilesVersion> filesBarVersions(int count)
{
    static const QString reasons[] = { u"turn-ended"_s, u"waiting"_s, u"periodic"_s, u"idle"_s, u"merge"_s };
    QList<FilesVersion> made;
    for (int index = 0; index < count; ++index)
        made.append(FilesVersion { u"v-%1"_s.arg(index), reasons[index % 5], filesBarNow.addSecs(-600 * (index + 1)) });
    return made;
}

// A bar over a model whose reads the test answers, in a window of its own.
class FilesBarTest : public ::testing::Test
{
protected:
    // Declared first, so the pin is in force before the model and window are built and until after
    // they are destroyed.
    const KitMotion::Pin still { false };
    // Shared with the model, so the test can answer the very reads the model starts. It must stay
    // above the model, whose initialiser uses it.
    std::shared_ptr<ScriptedFilesReader> reader = std::make_shared<ScriptedFilesReader>();
    FilesModel model { u"agt-0000000000b1"_s, reader, [] { return filesBarNow; } };
    // Declared after the model so that it is destroyed first: the bar, its child once laid out,
    // goes with it while the model the bar points to still exists.
    QWidget window;
    // Owned by the window, not by the fixture. Null until show() runs, and changedMode() and
    // openPicker() use it without a check.
    FilesBar *bar = nullptr;

    // Builds the bar and puts it at the top of the window. Call it once per test, because a widget
    // takes only one layout and a second call would try to install another.
    FilesBar &show(FilesRules::Place place = FilesRules::Place::copy(), FilesBar::Reveal reveal = {})
    {
        bar = new FilesBar({ .model = &model,
            .place = std::move(place),
            .agentName = u"Builder"_s,
            .home = u"/home/person"_s,
            .reveal = std::move(reveal) });
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(bar);
        // The stretch takes the spare height of the 600-high window, so the bar keeps the height
        // it asks for, which the layout tests measure.
        column->addStretch(1);
        layOut(window, 1000);
        window.resize(1000, 600);
        QCoreApplication::processEvents();
        return *bar;
    }

    // Reads as the tab does on showing, answered with `entries` files in the root, the change
    // list and the saved versions.
    void load(int entries, std::optional<FilesChangedList> changed, QList<FilesVersion> versions = {})
    {
        // The reader's count runs on over the whole test and load() may be called several times,
        // so the wait is for three reads more than there were: the root listing, the versions and
        // the changes.
        const qsizetype before = reader->count();
        // A QCoro task starts running at once, so the reads begin here and the task is then
        // suspended while the test answers them.
        QCoro::Task<void> loading = model.session().load();
        ASSERT_TRUE(spinFor([&] { return reader->count() >= before + 3; }));
        // With no entries the source is the kind "empty" instead of live, which is how a test sets
        // up a workspace without files.
        FilesListing root { .source = entries ? FilesSource::live : FilesSource { FilesSource::Kind(u"empty"_s) },
            .path = QString(),
            .total = entries,
            .next = std::nullopt,
            .entries = {} };
        for (int index = 0; index < entries; ++index)
            root.entries.append(
                FilesEntry { u"file-%1.txt"_s.arg(index), FilesEntryKind(u"file"_s), 10, std::nullopt });
        reader->answer(reader->pending(ScriptedFilesReader::Operation::browse), root);
        reader->answer(reader->pending(ScriptedFilesReader::Operation::versions),
            FilesVersionList { .versions = std::move(versions), .more = false });
        // Without a change list this read is left pending, and the test can look at the bar before
        // answering it itself.
        if (changed)
            reader->answer(reader->pending(ScriptedFilesReader::Operation::changed), *changed);
        // Waits for the root alone, since the change list may deliberately be unanswered. The
        // events processed afterwards let the bar take up the new state.
        ASSERT_TRUE(spinFor([&] { return model.session().root().isLoaded(); }));
        QCoreApplication::processEvents();
    }

    // Switches by pressing the pill, as a person would, and waits for the session to follow. Tests
    // do this before they use the range button, which is part of the row in this mode.
    void changedMode()
    {
        bar->changedPill()->click();
        ASSERT_TRUE(spinFor([&] { return model.session().mode() == FilesSession::Mode::changed; }));
        QCoreApplication::processEvents();
    }

    // Presses the range button and looks for the picker inside the layer that opens. Returns null
    // if there is no layer or no picker in it, so callers assert on the result before using it.
    FilesRangePicker *openPicker()
    {
        bar->rangeButton()->click();
        QCoreApplication::processEvents();
        return bar->rangeLayer() ? bar->rangeLayer()->findChild<FilesRangePicker *>() : nullptr;
    }

    // Joins each row's title and shortcut text, as in "Today" or "title | time", so a single list
    // comparison checks wording, times and order together.
    static QStringList titles(const FilesRangePicker &picker)
    {
        QStringList found;
        for (const MenuRow *row : picker.rows())
            found.append(row->props().title + (row->props().shortcut ? u" | "_s + *row->props().shortcut : QString()));
        return found;
    }
};

TEST_F(FilesBarTest, TheChangedPillCountsOnlyOnceTheWorkspaceListsFilesAndTheChangesAreRead)
{
    show();
    EXPECT_EQ(bar->allPill()->props().title, u"All"_s);
    EXPECT_EQ(bar->changedPill()->props().count, std::nullopt);
    EXPECT_EQ(bar->changedPill()->accessibleName(), u"Changed"_s);

    FilesChangedList changed;
    changed.total = 1234;
    // Leaves the change list unanswered: the files are listed, but there is no count to show yet.
    load(2, std::nullopt);
    // The changes are not read yet.
    EXPECT_EQ(bar->changedPill()->props().count, std::nullopt);
    reader->answer(reader->pending(ScriptedFilesReader::Operation::changed), changed);
    ASSERT_TRUE(spinFor([&] { return model.session().changed().isLoaded(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->changedPill()->props().count, std::optional<int>(1234));
    EXPECT_EQ(bar->changedPill()->props().title, u"Changed"_s);
    // The count property holds the plain number 1234, while the accessible name writes it with a
    // thousands separator.
    EXPECT_EQ(bar->changedPill()->accessibleName(), u"Changed · 1,234"_s);

    // An empty workspace counts nothing, whatever the change list says.
    load(0, changed);
    EXPECT_EQ(bar->changedPill()->props().count, std::nullopt);
    EXPECT_EQ(bar->changedPill()->accessibleName(), u"Changed"_s);
}

TEST_F(FilesBarTest, TheRangePopoverListsThreeVersionsThenAllOfThemInAScrollingList)
{
    show();
    // Expected labels are made with the system's zone and the same wording functions, so the
    // comparison holds in whatever zone the machine is set to.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const struct
    {
        const char *name;
        int versions;
        // Rows before the full list is opened: the last message and today, then, if versions
        // exist, the row that opens the list and the three newest versions. Both five and twelve
        // versions therefore give 2 + 1 + 3 = 6.
        qsizetype listed;
        // Height of the opened list: 5 × 30 = 150, while 12 × 30 = 360 is held to 300. Not used
        // for the case without versions, which ends before the list is opened.
        int tallAll;
    } cases[] = {
        { "no saved versions", 0, 2, 0 },
        { "five", 5, 2 + 1 + 3, 150 },
        { "twelve", 12, 2 + 1 + 3, 300 },
    };
    // The cases share one bar and one model, so each round must end with the popover closed and
    // the range back at the last message, or the next round's first checks would fail.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FilesChangedList changed;
        // The base's saved time, two minutes before now, supplies the time shown beside the last
        // message row.
        changed.base = FilesVersion { u"v-base"_s, u"turn-ended"_s, filesBarNow.addSecs(-120) };
        load(1, changed, filesBarVersions(c.versions));
        changedMode();
        FilesRangePicker *picker = openPicker();
        ASSERT_NE(picker, nullptr);
        auto *card = qobject_cast<KitPopover *>(picker->parentWidget());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->props().width, std::optional<qreal>(250));
        EXPECT_EQ(card->props().padding, 6);
        QStringList expected {
            u"Since my last message | "_s + *FilesWords::lastMessageTime(changed.base->savedAt, filesBarNow, zone),
            u"Today"_s,
        };
        if (c.versions > 0)
            expected.append(u"Since a saved version…"_s);
        // Only the three newest are expected before the list is opened. With five saved that is
        // v-0 to v-2, saved 10, 20 and 30 minutes before now.
        for (const FilesVersion &version : filesBarVersions(std::min(c.versions, 3)))
            expected.append(FilesWords::version(version.reason) + u" | "_s
                + FilesWords::pickerTime(version.savedAt, filesBarNow, zone));
        EXPECT_EQ(titles(*picker), expected);
        EXPECT_EQ(picker->rows().size(), c.listed);
        // The range is still the last message here, either from the start or because the previous
        // round set it back.
        EXPECT_TRUE(picker->rows()[0]->props().selected);
        EXPECT_EQ(picker->versionList(), nullptr);
        if (c.versions == 0) {
            model.setRangeOpen(false);
            continue;
        }

        // Every version, in a list as tall as thirty points each allow, at most 300; the
        // popover stays open.
        picker->rows()[2]->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(model.rangeOpen());
        EXPECT_TRUE(model.allVersions());
        ASSERT_NE(picker->versionList(), nullptr);
        // The three fixed rows stay and all versions replace the first three, so five versions
        // give 8 rows and twelve give 15.
        EXPECT_EQ(picker->rows().size(), 3 + c.versions);
        EXPECT_EQ(picker->versionList()->height(), c.tallAll);
        // Holds for five versions as well: their rows together are taller than the 150 the list is
        // given, so it scrolls in both cases.
        EXPECT_GT(picker->versionList()->verticalScrollBar()->maximum(), 0);
        // The popover grew with its list, inside the window.
        EXPECT_GE(bar->rangeLayer()->placement().frame.height(), c.tallAll);

        // Choosing a version closes the popover, folds the list and reads the range.
        const qsizetype before = reader->count();
        // The last row is the oldest version, v-4 of five or v-11 of twelve, which was not among
        // the three listed at first.
        picker->rows().last()->click();
        EXPECT_FALSE(model.rangeOpen());
        EXPECT_FALSE(model.allVersions());
        ASSERT_TRUE(spinFor([&] { return reader->count() > before; }));
        const ScriptedFilesReader::Call asked = reader->calls().last();
        EXPECT_EQ(asked.operation, ScriptedFilesReader::Operation::changed);
        const QString lastID = u"v-%1"_s.arg(c.versions - 1);
        EXPECT_EQ(asked.since, std::optional(FilesSince { FilesSince::Version { lastID } }));
        QCoreApplication::processEvents();
        // Checked while the change list is still pending: the title follows the chosen range at
        // once and doesn't wait for the answer.
        EXPECT_EQ(bar->rangeTitle(),
            u"since "_s + FilesWords::versionLabel(filesBarVersions(c.versions).last(), filesBarNow, zone));
        reader->answer(reader->pending(ScriptedFilesReader::Operation::changed), FilesChangedList {});
        ASSERT_TRUE(spinFor([&] { return model.session().changed().isLoaded(); }));
        QCoreApplication::processEvents();
        // Opened again, the version is the chosen row.
        picker = openPicker();
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(picker->rows()[0]->props().selected);
        model.setRangeOpen(false);
        // Goes back to the last message, because the next round expects the first row to be
        // selected.
        QCoro::Task<void> back = model.session().setSince(FilesSince { FilesSince::LastMessage {} });
        // Choosing the version was the first read after the count was taken, so this one is the
        // second.
        ASSERT_TRUE(spinFor([&] { return reader->count() > before + 1; }));
        reader->answer(reader->pending(ScriptedFilesReader::Operation::changed), FilesChangedList {});
        // Nothing may be left pending, or the next round's answers could go to a read of this
        // round.
        ASSERT_TRUE(spinFor([&] { return reader->settled(); }));
    }
}

TEST_F(FilesBarTest, ARangeOfAVersionNoLongerSavedIsTitledPlainly)
{
    show();
    load(1, FilesChangedList {}, filesBarVersions(2));
    changedMode();
    QCoro::Task<void> setting = model.session().setSince(FilesSince { FilesSince::Version { u"v-gone"_s } });
    // load() accounts for the first three reads, so a fourth means that the new range has been
    // asked for.
    ASSERT_TRUE(spinFor([&] { return reader->count() > 3; }));
    QCoreApplication::processEvents();
    // The id matches neither v-0 nor v-1, so there is no reason or time to name and the general
    // wording is used, in the title and the accessible name alike.
    EXPECT_EQ(bar->rangeTitle(), u"since a saved version"_s);
    EXPECT_EQ(bar->rangeButton()->accessibleName(), u"since a saved version"_s);
    reader->answer(reader->pending(ScriptedFilesReader::Operation::changed), FilesChangedList {});
    ASSERT_TRUE(spinFor([&] { return reader->settled(); }));
}

TEST_F(FilesBarTest, DownloadingEverythingWaitsForFilesAndForTheLastDownload)
{
    show();
    ASSERT_NE(bar->downloadButton(), nullptr);
    EXPECT_EQ(bar->downloadButton()->props().title, u"Download .zip"_s);
    EXPECT_EQ(bar->downloadButton()->props().glyph, KitGlyph::download);
    // Nothing listed yet.
    EXPECT_FALSE(bar->downloadButton()->isEnabled());
    // A listing that has been read but is empty keeps the button disabled, just as no listing
    // does.
    load(0, FilesChangedList {});
    EXPECT_FALSE(bar->downloadButton()->isEnabled());
    load(3, FilesChangedList {});
    EXPECT_TRUE(bar->downloadButton()->isEnabled());

    QStringList offered;
    // Answers the question of where to save without a dialog: it notes the suggested name and
    // returns a fixed destination. That destination has a different file name, so the two can be
    // told apart below.
    model.setAskWhere([&](const QString &suggested) {
        offered.append(suggested);
        return std::optional(QUrl::fromLocalFile(u"/tmp/builder-everything.zip"_s));
    });
    bar->downloadButton()->click();
    // The suggestion is the agent's name with .zip added.
    EXPECT_EQ(offered, QStringList { u"Builder.zip"_s });
    // The model is downloading as soon as the click returns; the button is looked at only after
    // events have been processed.
    EXPECT_TRUE(model.downloading());
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->downloadButton()->isEnabled());
    const ScriptedFilesReader::Call asked = reader->calls().last();
    EXPECT_EQ(asked.operation, ScriptedFilesReader::Operation::download);
    reader->answer(reader->pending(ScriptedFilesReader::Operation::download),
        FilesDownload { QUrl::fromLocalFile(u"/tmp/builder-everything.zip"_s), 10, std::nullopt });
    ASSERT_TRUE(spinFor([&] { return !model.downloading(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->downloadButton()->isEnabled());
    // The message names the file that was saved, not the name that was suggested.
    EXPECT_EQ(model.toast(), u"Saved builder-everything.zip"_s);
}

TEST_F(FilesBarTest, WhereTheFilesLiveDecidesTheActionAtTheEnd)
{
    QStringList revealed;
    show(FilesRules::Place::folderHere(u"/home/person/work/site"_s),
        [&](const QString &path) { revealed.append(path); });
    EXPECT_EQ(bar->downloadButton(), nullptr);
    ASSERT_NE(bar->pathLine(), nullptr);
    // The home folder given to the bar, /home/person, is shortened to ~ in the path line.
    EXPECT_EQ(bar->pathLine()->accessibleName(), u"~/work/site"_s);
    ASSERT_NE(bar->revealButton(), nullptr);
    EXPECT_EQ(bar->revealButton()->props().title, u"Show in Files"_s);
    EXPECT_EQ(bar->revealButton()->props().glyph, KitGlyph::finder);
    ASSERT_TRUE(bar->revealButton()->isEnabled());
    bar->revealButton()->click();
    // The callback receives the full path, not the shortened one on show.
    EXPECT_EQ(revealed, QStringList { u"/home/person/work/site"_s });

    const struct
    {
        const char *name;
        FilesRules::Place place;
        bool path;
        bool reveal;
    } cases[] = {
        { "a folder outside the home folder", FilesRules::Place::folderHere(u"/srv/site"_s), true, true },
        { "a folder here not granted", FilesRules::Place::folderHere(std::nullopt), false, false },
        { "another computer's folder", FilesRules::Place::folderElsewhere(u"Studio"_s), false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the bar's current properties and changes only the place, so the reveal
        // callback stays set through these cases. The pieces are asked for again after each
        // change, as they come and go with the place.
        FilesBar::Props props = bar->props();
        props.place = c.place;
        bar->setProps(std::move(props));
        EXPECT_EQ(bar->pathLine() != nullptr, c.path);
        EXPECT_EQ(bar->revealButton() != nullptr, c.reveal);
        EXPECT_EQ(bar->downloadButton(), nullptr);
    }

    // Without a way to reveal a folder the button shows but cannot be pressed.
    FilesBar::Props props = bar->props();
    props.place = FilesRules::Place::folderHere(u"/srv/site"_s);
    // An empty callback, with a folder that would otherwise offer the button enabled.
    props.reveal = {};
    bar->setProps(std::move(props));
    ASSERT_NE(bar->revealButton(), nullptr);
    EXPECT_FALSE(bar->revealButton()->isEnabled());
}

TEST_F(FilesBarTest, TheBarIsLaidOutAsOneRowWithTheCloseButtonOfItsPanel)
{
    // Set on the window before the bar is added, since the test expects the bar to show its
    // panel's close button. The action is empty because the button is never pressed here.
    PanelCloseKey::set(window, [] {});
    show();
    // The row of 34 with 10 above and below it, 54 in all.
    EXPECT_EQ(bar->height(), 10 + 34 + 10);
    EXPECT_EQ(frameIn(window, *bar->findFrame()).width(), 220);
    EXPECT_EQ(bar->findField()->placeholderText(), u"Find a file"_s);
    EXPECT_EQ(bar->findField()->accessibleName(), u"Find a file"_s);
    EXPECT_TRUE(shownIn(window, bar->closeButton()));
    // Pills, find field, then the place's action and the close button at the trailing end.
    const QRect all = frameIn(window, *bar->allPill());
    const QRect changed = frameIn(window, *bar->changedPill());
    const QRect find = frameIn(window, *bar->findFrame());
    const QRect download = frameIn(window, *bar->downloadButton());
    EXPECT_EQ(all.left(), 16);
    // QRect::right() is the last column inside the rectangle, so the gap needs one taken off. A
    // pill from 16 with a width of 40 ends at 55; the next starting at 62 gives 62 - 55 - 1 = 6.
    EXPECT_EQ(changed.left() - all.right() - 1, 6);
    EXPECT_EQ(find.left() - changed.right() - 1, 10);
    EXPECT_LT(find.right(), download.left());
    EXPECT_LT(download.right(), frameIn(window, *bar->closeButton()).left());

    // Focus in the find field draws its frame focused.
    EXPECT_FALSE(bar->findFrame()->props().focused);
    window.activateWindow();
    bar->findField()->setFocus();
    QCoreApplication::processEvents();
    // Activating a window is only a request, which the platform may not grant, so the frame is
    // compared with the focus the field really has.
    EXPECT_EQ(bar->findFrame()->props().focused, bar->findField()->hasFocus());
}

TEST_F(FilesBarTest, TheRangeKeepsItsWholeTitleInANarrowPanel)
{
    PanelCloseKey::set(window, [] {});
    show();
    load(1, FilesChangedList {}, filesBarVersions(2));
    changedMode();
    // The title's label is found among the button's children by its text, so that its own width
    // can be measured.
    QLabel *title = nullptr;
    for (QLabel *label : bar->rangeButton()->findChildren<QLabel *>()) {
        if (label->text() == bar->rangeTitle())
            title = label;
    }
    ASSERT_NE(title, nullptr);
    ASSERT_FALSE(title->text().isEmpty());
    // The width of a files panel beside a chat at 1,440 points, and one narrower still.
    for (const int width : { 1000, 626, 560 }) {
        SCOPED_TRACE(width);
        layOut(window, width);
        window.resize(width, 600);
        QCoreApplication::processEvents();
        // A label at least as wide as its text's advance has room for the whole title without
        // cutting it.
        EXPECT_GE(qreal(title->width()), QFontMetricsF(title->font()).horizontalAdvance(title->text()));
        // Beside the find field, on the bar's one row.
        const QRect range = frameIn(window, *bar->rangeButton());
        const QRect find = frameIn(window, *bar->findFrame());
        EXPECT_EQ(find.left() - range.right() - 1, FilesBar::spacing);
        // One pixel of difference is allowed, because the centre of a QRect is rounded to whole
        // numbers.
        EXPECT_LE(std::abs(range.center().y() - find.center().y()), 1);
    }
}


TEST_F(FilesBarTest, TheBarIsOneRowAtEveryWidthAndANarrowBarCutsItOff)
{
    PanelCloseKey::set(window, [] {});
    show();
    // The window may be narrower than the bar's one row, as the panel that holds it is.
    window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    FilesChangedList changed;
    // Gives the Changed pill a count, so the row is measured with the number in it.
    changed.total = 4;
    load(3, changed, filesBarVersions(2));
    struct Case
    {
        int width;
        bool changedMode;
    };
    // Panels beside a chat at several window widths (396: the narrowest panel's card), in both
    // modes, and back.
    const Case cases[] = { { 1000, true }, { 560, true }, { 480, true }, { 396, true }, { 396, false },
        { 560, false }, { 700, false }, { 1000, true } };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.width);
        SCOPED_TRACE(each.changedMode ? "changed" : "all");
        // Presses a pill only when the mode has to change. The cases switch to all files at 396
        // and back at the final 1000, so both switches happen on a bar that has already been
        // resized.
        if ((model.session().mode() == FilesSession::Mode::changed) != each.changedMode) {
            if (each.changedMode)
                changedMode();
            else
                bar->allPill()->click();
            ASSERT_TRUE(spinFor([&] {
                return (model.session().mode() == FilesSession::Mode::changed) == each.changedMode;
            }));
        }
        window.resize(each.width, 600);
        QCoreApplication::processEvents();
        layOut(window, each.width);
        EXPECT_EQ(bar->width(), each.width);
        EXPECT_EQ(bar->height(), 10 + 34 + 10);
        // The height matches the size hint at every width listed, so the row never wraps onto a
        // second line.
        EXPECT_EQ(bar->height(), bar->sizeHint().height());
        // The pieces in order on one line, each at the width it asks for at least; the find
        // field and the place's action at least 28 apart (the spacing, a spacer of 8, the
        // spacing).
        QList<QWidget *> row { bar->allPill(), bar->changedPill() };
        if (each.changedMode)
            row << bar->rangeButton();
        row << bar->findFrame() << bar->downloadButton() << bar->closeButton();
        // The last column taken so far. Starting at -1 lets the first piece begin at column 0 or
        // later, and each piece after it must start beyond the one before.
        int end = -1;
        const qreal middle = bar->height() / 2.0;
        for (QWidget *piece : row) {
            SCOPED_TRACE(piece->objectName().toStdString());
            ASSERT_TRUE(piece->isVisibleTo(bar));
            // A piece may sit inside another widget of the bar, and geometry() is relative to its
            // parent, so the frame is moved into the bar's coordinates before pieces are compared.
            const QRect frame = piece->geometry().translated(piece->parentWidget()->mapTo(bar, QPoint()));
            EXPECT_GE(frame.width(), std::max(piece->minimumWidth(), piece->minimumSizeHint().width()));
            EXPECT_GT(frame.left(), end);
            // For the bar's height of 54 the middle is 27; a piece 34 high at top 10 has its
            // centre exactly there. One pixel is allowed for odd heights.
            EXPECT_LE(std::abs(frame.top() + frame.height() / 2.0 - middle), 1.0);
            end = frame.right();
        }
        const QRect find = frameIn(*bar, *bar->findFrame());
        const QRect download = frameIn(*bar, *bar->downloadButton());
        EXPECT_GE(download.left() - find.right() - 1, 2 * FilesBar::spacing + FilesBar::placeGap);
        // The find field neither shrinks nor grows with the panel, so in a wide bar the spare room
        // falls elsewhere in the row.
        EXPECT_EQ(find.width(), FilesBar::findWidth);
        EXPECT_EQ(bar->downloadButton()->props().title, u"Download .zip"_s);
        // Wide enough, the close button ends the row at the bar's padding; narrower, the row
        // runs on past the bar's edge and is cut off there.
        if (each.width >= 1000) {
            // The last column inside the padding of 16: at a width of 1000 the close button ends
            // at 983.
            EXPECT_EQ(end, each.width - 16 - 1);
        }
    }
}

} // namespace
