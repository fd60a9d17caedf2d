#pragma once

#include "app/model/AppModel.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>

class QHBoxLayout;
class QVBoxLayout;

namespace lumo {

class AuditCard;
class CycleTimeline;
class GoLiveQuestion;
class HowItWorks;
class ImpactCard;
class KeywordMovesCard;
class KeywordRanksCard;
class RivalsCard;
class Pill;
class StatusDot;

// The overview step of an app: where it stands in its cycle, its headline figures and how its
// keywords rank and move. Its rows are made once; a model change updates them in place, so the
// cards keep what the owner opened, typed or picked.
class OverviewScreen : public FilledArea {
    Q_OBJECT
public:
    OverviewScreen(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    ActionButton& checkNowButton() { return *checkNow_; }
    GoLiveQuestion& goLiveQuestion() { return *goLive_; }
    CycleTimeline& cycleTimeline() { return *timeline_; }
    KeywordRanksCard& ranksCard() { return *ranksCard_; }
    // The cards below the fold are made on the turns after the screen's own (null until then).
    ImpactCard* impactCard() { return impactCard_; }
    RivalsCard* rivalsCard() { return rivalsCard_; }
    AuditCard* auditCard() { return auditCard_; }
    // The card of the keyword advice, and its list (made anew when the statuses or advice change).
    QWidget& adviceCard() { return *adviceCard_; }
    // Where the update control goes: always shown, right above the cycle timeline.
    QVBoxLayout& releaseAgentPlace() { return *releaseAgentPlace_; }
    // Where the release's impact summary goes, for an app with a release and an App Store Connect id.
    QWidget& impactHeroPlace() { return *impactHeroPlace_; }
    // The empty state's steps of the work cycle, under the agent prompt (made when first shown).
    HowItWorks* howItWorks() { return howItWorks_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    // Dates in the user's calendar cost a millisecond: worked out when the cycle changes, or a minute on.
    void refreshHeaderTexts(double now);
    void refreshConnectRow();
    void refreshTiles();
    void refreshRanks();
    void refreshImpactHero();
    void refreshAdvice(bool statusesChanged);
    void chooseAdvice();

    QWidget* makeHeader();
    QWidget* makeConnectRow();
    QWidget* makeEmptyState();
    QWidget* makePlace(QVBoxLayout*& layout);
    void makeLowerCards(std::size_t next);
    void makeVisibilityCard();
    void makeImpactCard();
    void makeAuditAndRivals();
    void refreshImpactCard(bool fieldsChanged);
    void refreshAuditAndRivals(bool auditChanged, bool rivalsChanged);

    AppModel& model_;
    TrackedApp app_;
    std::set<AppModel::Field> changed_;
    bool firstRefresh_ = true;
    static constexpr double headerTextsLifetime = 60;
    double headerTextsAt_ = 0;
    ScreenHeader* header_ = nullptr;
    Pill* pill_ = nullptr;
    ActionButton* checkNow_ = nullptr;
    GoLiveQuestion* goLive_ = nullptr;
    QWidget* connectRow_ = nullptr;
    StatusDot* connectDot_ = nullptr;
    ThemedLabel* connectSummary_ = nullptr;
    std::string connectURL_;
    QWidget* impactHeroPlace_ = nullptr;
    QVBoxLayout* impactHeroLayout_ = nullptr;
    QWidget* impactHero_ = nullptr;
    QWidget* releaseAgentWidget_ = nullptr;
    QVBoxLayout* releaseAgentPlace_ = nullptr;
    CycleTimeline* timeline_ = nullptr;
    QWidget* emptyStatePlace_ = nullptr;
    QVBoxLayout* emptyStateLayout_ = nullptr;
    QWidget* emptyState_ = nullptr;
    HowItWorks* howItWorks_ = nullptr;
    Card* adviceCard_ = nullptr;
    QWidget* adviceList_ = nullptr;
    std::map<int64_t, KeywordAdvice> adviceShown_;
    bool adviceStale_ = false;
    QWidget* tiles_ = nullptr;
    QWidget* ranksRow_ = nullptr;
    KeywordRanksCard* ranksCard_ = nullptr;
    KeywordMovesCard* movesCard_ = nullptr;
    QVBoxLayout* lowerCards_ = nullptr;
    bool lowerCardsStarted_ = false;
    bool lowerCardsAfterFrame_ = false;
    QWidget* impactCardPlace_ = nullptr;
    ImpactCard* impactCard_ = nullptr;
    QWidget* auditAndRivals_ = nullptr;
    AuditCard* auditCard_ = nullptr;
    RivalsCard* rivalsCard_ = nullptr;
};

} // namespace lumo
