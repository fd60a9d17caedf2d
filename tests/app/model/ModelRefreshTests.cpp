// A screen that names the model fields it reads is refreshed in place, once per turn of the event
// loop, and keeps its own state.
#include "ModelFixture.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/ModelStaging.h"
#include "app/model/PortfolioModel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumo::testing {
namespace {

// A screen with a section the owner opened and a line that shows what it reads.
struct ProbeScreen : QWidget {
    ProbeScreen(AppModel& model) : model(model) {
        auto* layout = new QVBoxLayout(this);
        section = new QToolButton(this);
        section->setCheckable(true);
        line = new QLabel(this);
        layout->addWidget(section);
        layout->addWidget(line);
        refresh = new ModelRefresh(
            model, {AppModel::Field::statuses, AppModel::Field::proposals}, [this] { showModel(); }, this);
        refresh->now();
    }
    void showModel() {
        ++refreshes;
        line->setText(QString::number(this->model.keywords().statuses().size()) + " keywords, " +
                      QString::number(this->model.keywords().proposals().size()) + " drafts");
    }

    AppModel& model;
    QToolButton* section;
    QLabel* line;
    ModelRefresh* refresh;
    int refreshes = 0;
};

class ModelRefreshing : public ModelFixture {
protected:
    void turn() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(ModelRefreshing, KeepsTheOpenSectionAndRefreshesOncePerTurn) {
    ProbeScreen screen(model());
    screen.section->setChecked(true);
    QPointer<QLabel> line = screen.line;
    ASSERT_EQ(screen.refreshes, 1);

    KeywordStatus status;
    status.keyword.term = "budget";
    stage().setStatuses({status});
    stage().setProposals({Proposal{}, Proposal{}});
    stage().setStatuses({status, status});
    EXPECT_EQ(screen.refreshes, 1) << "nothing runs inside the writes";
    turn();
    EXPECT_EQ(screen.refreshes, 2);
    EXPECT_EQ(screen.line->text(), "2 keywords, 2 drafts");
    EXPECT_TRUE(screen.section->isChecked()) << "the owner's open section stays open";
    EXPECT_EQ(line, screen.line) << "refreshed in place, not rebuilt";

    model().setMessage("Not a field the screen reads");
    turn();
    EXPECT_EQ(screen.refreshes, 2);
}

TEST_F(ModelRefreshing, ARefreshRunNowMeetsNoQueuedOneAndNoneRunsForAScreenThatIsGone) {
    auto* screen = new ProbeScreen(model());
    stage().setProposals({Proposal{}});
    screen->refresh->now();
    turn();
    EXPECT_EQ(screen->refreshes, 2) << "the queued refresh is already shown";
    stage().setProposals({});
    delete screen;
    turn(); // a refresh queued for the deleted screen must not run
    SUCCEED();
}

// A view of one or two concerns hears their own changes, once per turn, and nothing of the rest of
// the model: not another concern's fields, nor the model's own.
TEST_F(ModelRefreshing, AViewOfTwoConcernsHearsOnlyTheirFields) {
    QObject view;
    int refreshes = 0;
    using F = ModelField;
    new ModelRefresh(
        {&model().keywords(), &model().portfolio()}, {F::statuses, F::apps, F::busy, F::context},
        [&refreshes] { ++refreshes; }, &view);
    KeywordStatus status;
    status.keyword.term = "budget";
    stage().setStatuses({status});
    stage().setApps({TrackedApp{}});
    turn();
    EXPECT_EQ(refreshes, 1) << "both concerns' changes, one refresh";

    stage().setBusy("Uploading");     // the model's own field
    stage().setContext(ASCContext{}); // the pricing concern's
    turn();
    EXPECT_EQ(refreshes, 1) << "named, but not of the concerns the view reads";
}

} // namespace
} // namespace lumo::testing
