// "Sviraj redom": the end of a local track starts the next entry; off, the
// end is as it always was.

#include <QAction>
#include <QMenu>

#include "FormFixture.h"
#include "widgets/ListPane.h"

namespace tonaro::test {
namespace {

// Playing matches this by exact text and keeps it as the station, instead of making a song file of
// it.
constexpr const char* kStation = "http://radio.example/live.mp3";

class ContinuousPlayTest : public FormFixture {
 protected:
  // A shown window whose playlist holds `names` (songs of 2 s, or the
  // station), with entry `current` playing.
  ui::TFormPlayer& Playing(const QStringList& names, int current) {
    // The station is registered on every call, so any case of the table test can hold it.
    lib_.AddUrl(kStation, fakes::FakeSource{});
    ui::TFormPlayer& form = StartShown({});
    QStringList paths;
    for (const QString& name : names) {
      // Every other name becomes a 2000 ms fake file in the test folder, the length that
      // EndOfSource advances past.
      paths << (name == QLatin1String(kStation) ? name : Song(name, 2000));
    }
    // One queued answer holds all the paths, so the add action adds them in the order of `names`.
    dialogs_.Answer(paths);
    form.Dodajnumeru1->trigger();
    form.player().PlayIndex(current);
    return form;
  }

  // The source that plays reaches its end, as the engine's watch finds it.
  void EndOfSource(ui::TFormPlayer& form) {
    // A station ends when the fake closes its channel; a local track ends once the fake's clock
    // has moved on by its 2000 ms.
    if (platform::HasNetworkPrefix(form.player().FileName)) {
      lib_.EndChannel(form.player().Channel);
    } else {
      lib_.Advance(2000);
    }
    // Called by hand here, in place of the engine's periodic watch.
    form.player().CheckTrackEnd();
  }
};

TEST_F(ContinuousPlayTest, TheItemFollowsTheListItemUncheckedAndSetsTheOption) {
  ui::TFormPlayer& form = Start();
  const QList<QAction*> actions = form.PopupMenu2->actions();
  const qsizetype list = actions.indexOf(form.mnuLista);
  ASSERT_GE(list, 0);
  // Keeps actions[list + 1] in range when the list item comes last.
  ASSERT_LT(list + 1, actions.size());
  EXPECT_EQ(actions[list + 1], form.Svirajredom1);
  EXPECT_EQ(form.Svirajredom1->text(), "Sviraj redom");
  EXPECT_TRUE(form.Svirajredom1->isCheckable());
  EXPECT_FALSE(form.Svirajredom1->isChecked());
  EXPECT_FALSE(form.ContinuousPlay());

  // Triggering the checkable item turns the option on; SetContinuousPlay must move the check mark
  // in both directions.
  form.Svirajredom1->trigger();
  EXPECT_TRUE(form.ContinuousPlay());
  form.SetContinuousPlay(false);
  EXPECT_FALSE(form.Svirajredom1->isChecked());
  form.SetContinuousPlay(true);
  EXPECT_TRUE(form.Svirajredom1->isChecked());
}

TEST_F(ContinuousPlayTest, TheEndOfASourceStartsTheNextEntryOnlyWhenOnAndLocal) {
  const struct {
    const char* name;
    bool on;
    QStringList entries;
    int current;
    int next;  // the entry that plays after the end; -1: nothing starts
  } cases[] = {
      {"on, a track in the middle", true, {"a.mp3", "b.mp3", "c.mp3"}, 1, 2},
      {"on, the first track", true, {"a.mp3", "b.mp3", "c.mp3"}, 0, 1},
      {"on, the last entry", true, {"a.mp3", "b.mp3", "c.mp3"}, 2, -1},
      {"on, a station before a track", true, {kStation, "b.mp3"}, 0, -1},
      {"on, a track before a station", true, {"a.mp3", kStation}, 0, 1},
      {"off, a track in the middle", false, {"a.mp3", "b.mp3", "c.mp3"}, 1, -1},
      {"off, a station", false, {kStation, "b.mp3"}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TFormPlayer& form = Playing(c.entries, c.current);
    form.SetContinuousPlay(c.on);
    const std::string ended = form.player().FileName;
    const int opens = Opens();
    EndOfSource(form);
    // No successor: the ended entry stays current and finished, and the open count shows nothing
    // new was tried; a station's end never advances.
    if (c.next < 0) {
      EXPECT_EQ(form.player().State, asFinished);
      EXPECT_EQ(form.player().FileName, ended);
      EXPECT_EQ(Opens(), opens);
      EXPECT_EQ(form.player().CurrentIndex(), c.current);
    } else {
      EXPECT_EQ(form.player().State, asPlaying);
      EXPECT_EQ(form.player().FileName, form.player().Playlist().GetEntryFileName(c.next));
      EXPECT_EQ(form.player().CurrentIndex(), c.next);
    }
  }
}

TEST_F(ContinuousPlayTest, TheListPlaysThroughAndTheMarkFollows) {
  ui::TFormPlayer& form = Playing({"a.mp3", "b.mp3", "c.mp3"}, 0);
  form.SetContinuousPlay(true);
  form.mnuListaClick();
  // Row 0 is marked before any end; after the third end the last track has finished and the mark
  // stays on row 2.
  std::vector<int> marked{form.ListaPanel->markedRow()};
  for (int i = 0; i < 3; ++i) {
    EndOfSource(form);
    marked.push_back(form.ListaPanel->markedRow());
  }
  EXPECT_EQ(marked, (std::vector<int>{0, 1, 2, 2}));
  EXPECT_EQ(form.player().State, asFinished);
  EXPECT_EQ(form.player().FileName, form.player().Playlist().GetEntryFileName(2));
  // A track finished again (a seek into its end) starts nothing new.
  const int opens = Opens();
  // Seeking 10 ms before the end of the finished last track and checking again must open nothing.
  form.player().SetPosition(1990);
  form.player().CheckTrackEnd();
  EXPECT_EQ(Opens(), opens);
}

TEST_F(ContinuousPlayTest, AfterTheCurrentEntryWasRemovedTheOneInItsPlaceFollows) {
  ui::TFormPlayer& form = Playing({"a.mp3", "b.mp3", "c.mp3"}, 1);
  form.SetContinuousPlay(true);
  // Removing the playing entry moves c.mp3 into index 1, so it is the one that follows; Song
  // returns the same path for the same name.
  form.player().RemoveEntry(1);
  EndOfSource(form);
  EXPECT_EQ(form.player().FileName, Song("c.mp3", 2000).toStdString());
}

}  // namespace
}  // namespace tonaro::test
