/*
 * Turns the stored progress counters into bars, texts and pictures for one chosen day and for all
 * days together. Open passes the gate, picks the latest day with an entry and shows the panel;
 * ShowDay and Clear change the day or the data. They all end in Refresh, which reads the store
 * afresh and rebuilds every widget, so nothing is cached but the chosen day. DayText and Missed do
 * the reading and are static, so they need no panel.
 */
#include "game/frontend/ProgressView.h"

#include "game/core/Language.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/scene/Asset.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/ProgressLog.h"
#include "game/frontend/ParentalGate.h"
#include "game/minigames/PictureLibrary.h"

namespace game {

void ProgressView::Reflect(TypeBuilder<ProgressView>& t) {
    t.Field("Panel", &ProgressView::Panel);
    t.Field("Bars", &ProgressView::Bars);
    t.Field("Minutes", &ProgressView::Minutes);
    t.Field("Marks", &ProgressView::Marks);
    t.Field("Details", &ProgressView::Details);
    t.Field("MissedMost", &ProgressView::MissedMost);
    t.Field("MissedPictures", &ProgressView::MissedPictures);
    t.Method("Open", &ProgressView::Open);
    t.Method("ShowDay", &ProgressView::ShowDay);
    t.Method("Clear", &ProgressView::Clear);
    t.Method("Close", &ProgressView::Close);
}

namespace {
using Task = ProgressLog::Task;

int Recorded(int day, const std::string& what) { return Prefs().GetProgress(ProgressLog::Key(day, what)); }

// Whole minutes, and "under a minute" rather than a bare 0 for a day that was played.
std::string MinutesText(int seconds) {
    // Rounds to the nearest minute from 60 seconds up: 89 seconds give 1 and 90 give 2. Zero gives
    // an empty text, which leaves the label under the bar blank.
    if (seconds <= 0) return "";
    if (seconds < 60) return Language::Tr("<1 min");
    return Language::Format("%d min", (seconds + 30) / 60);
}

// "1 try", "3 tries": each form is its own text, so a translation has both.
std::string Times(int n, const char* one, const char* many) { return Language::Format(n == 1 ? one : many, n); }
}  // namespace

void ProgressView::OnCreate() {
    if (Panel) Panel->SetActive(false);
}

void ProgressView::Open() {
    // The callback runs later, when the gate is answered, so it holds a Ref and checks it in case
    // this view has gone by then.
    Ref<ProgressView> self = this;
    ParentalGate::Ask([self] {
        ProgressView* v = self.Get();
        if (!v) return;
        // Day 1 stands when no day has an entry.
        v->day_ = 1;
        // Start on the last day that holds anything.
        for (int d = ProgressLog::kDays; d >= 1; --d) {
            bool any = false;
            // The search for the day's key at position 0 is a starts-with test; one matching entry
            // of any kind is enough.
            Prefs().ForEachProgress([&](const std::string& k, int) { any = any || k.rfind(ProgressLog::Key(d, ""), 0) == 0; });
            if (any) {
                v->day_ = d;
                break;
            }
        }
        if (v->Panel) v->Panel->SetActive(true);
        v->Refresh();
    });
}

void ProgressView::ShowDay(int day) {
    // Days count from 1, and a day outside the range leaves the view as it is.
    if (day < 1 || day > ProgressLog::kDays) return;
    day_ = day;
    Refresh();
}

void ProgressView::Clear() {
    Prefs().ClearProgress();
    Refresh();
}

void ProgressView::Close() {
    if (Panel) Panel->SetActive(false);
}

std::vector<std::pair<std::string, int>> ProgressView::Missed(int day) {
    std::vector<std::pair<std::string, int>> out;
    Prefs().ForEachProgress([&](const std::string& k, int n) {
        // "d<day>.miss.<picture>"
        const auto at = k.find(".miss.");
        if (at == std::string::npos || n <= 0) return;
        // The whole part before ".miss." is compared, so day 1 does not also take in a key that
        // starts with "d10".
        if (day != 0 && k.compare(0, at, "d" + std::to_string(day)) != 0) return;
        const std::string pic = k.substr(at + 6);
        // Counts of one picture are added up across days: 2 misses on day 1 and 3 on day 2 make 5
        // when day is 0.
        auto it = std::find_if(out.begin(), out.end(), [&](auto& p) { return p.first == pic; });
        if (it == out.end()) out.emplace_back(pic, n);
        else it->second += n;
    });
    // Equal counts are ordered by name, so the list does not depend on the order of the store.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    return out;
}

std::string ProgressView::DayText(int day) {
    // Grown-ups read this: each piece is a text of the catalogue.
    std::string s = Language::Format("Day %d", day) + ": ";
    const bool done = Recorded(day, "done") != 0;
    if (done) {
        s += Language::Tr("done");
        // Without a recorded time the "in" is left out too, as MinutesText would give nothing to
        // follow it.
        if (int sec = Recorded(day, "seconds"); sec > 0) s += " " + Language::Tr("in") + " " + MinutesText(sec);
        s += ", " + Language::Format("%d cash", Recorded(day, "cash"));
    } else {
        s += Language::Tr("not done yet");
    }
    struct Row {
        Task task;
        const char* name;
    };
    for (Row r : {Row{Task::Quiz, CatalogueText("Blackboard quiz")}, Row{Task::Names, CatalogueText("Name the pictures")},
                  Row{Task::Balloons, CatalogueText("Balloons")}, Row{Task::Puzzle, CatalogueText("Puzzle")}}) {
        const std::string k = ProgressLog::TaskKey(r.task);
        // For the puzzle, 12 tries with 9 pieces placed make 3 misses; the difference is held at 0
        // or above.
        const int tries = Recorded(day, k + ".tries");
        // A task nobody tried gets no line at all.
        if (tries == 0) continue;
        // The puzzle counts pieces picked up; a drag that put no piece in place is a miss.
        const int misses = r.task == Task::Puzzle ? std::max(0, tries - Recorded(day, "puzzle.placed")) : Recorded(day, k + ".misses");
        s += "\n" + Language::Tr(r.name) + ": " + Times(tries, CatalogueText("%d try"), CatalogueText("%d tries")) + ", " +
             Times(misses, CatalogueText("%d miss"), CatalogueText("%d misses"));
    }
    return s;
}

void ProgressView::Refresh() {
    // Starting at 60 also keeps the division below from dividing by zero. With no longer day, 30
    // seconds fill half a bar; with a longest day of 600 seconds, 150 fill a quarter.
    int longest = 60;  // the tallest bar is a minute at least
    for (int d = 1; d <= ProgressLog::kDays; ++d) longest = std::max(longest, Recorded(d, "seconds"));
    for (int d = 1; d <= ProgressLog::kDays; ++d) {
        // The widget lists count from 0 and may be shorter than the number of days; a missing
        // widget is skipped.
        const size_t i = size_t(d - 1);
        const int sec = Recorded(d, "seconds");
        if (i < Bars.size())
            if (Image* b = Bars[i].Get()) {
                b->SetFillAmount(float(sec) / float(longest));
                b->color.a = d == day_ ? 1.0f : 0.75f;
            }
        if (i < Minutes.size())
            if (Text* t = Minutes[i].Get()) t->SetText(MinutesText(sec));
        if (i < Marks.size())
            if (SceneObject* m = Marks[i].Get()) m->SetActive(Recorded(d, "done") != 0);
    }
    if (Text* t = Details.Get()) t->SetText(DayText(day_));
    if (Text* t = MissedMost.Get()) {
        auto all = Missed(0);
        std::string s = Language::Tr(all.empty() ? CatalogueText("Nothing missed so far.") : CatalogueText("Missed most:"));
        // At most three pictures are named, each with its total over all days.
        for (size_t i = 0; i < all.size() && i < 3; ++i) s += " " + Language::Tr(all[i].first) + " (" + std::to_string(all[i].second) + ")";
        t->SetText(s);
    }
    auto day = Missed(day_);
    for (size_t i = 0; i < MissedPictures.size(); ++i) {
        Image* img = MissedPictures[i].Get();
        if (!img) continue;
        std::shared_ptr<Sprite> pic;
        if (i < day.size()) {
            // A pack's picture is not among the assets: the library has it.
            if (const LibraryPicture* p = PictureLibrary::Get().Find(day[i].first)) pic = p->Sprite();
            std::string err;
            if (!pic) pic = Assets::Get().Load<Sprite>("pics/" + day[i].first, err);
        }
        // Slots past the end of the list, and pictures found in neither place, get a null sprite
        // and are hidden, so none is left from the day shown before.
        img->sprite = pic;
        img->object()->SetActive(pic != nullptr);
    }
}

}  // namespace game
