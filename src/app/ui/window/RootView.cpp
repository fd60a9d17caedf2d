/*
 * Swaps the root between its three pages and rebuilds the detail widget when the selection's kind
 * or key changes. A change reported by the sync runs both showState and showDetail, while a change
 * of the selection, the apps or the downloads runs showDetail alone. The detail's kind, key and
 * widget are replaced together, and the typed getters cast by that kind, so the three must stay in
 * step.
 */
#include "app/ui/window/RootView.h"

#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/allapps/AllAppsView.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/sidebar/AppList.h"
#include "app/ui/sidebar/VantorAppDetail.h"
#include "app/ui/window/AppWorkspace.h"

#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

// The values are the indexes at which the constructor inserts the pages, so a new page needs its
// place in both.
enum RootPage { rootBlankPage, rootGatePage, rootSplitPage };

// The workspace's screens are made with the app's record, so a change to any of it that they read
// (all but the icon and the day it was added) makes the workspace again.
std::string workspaceKey(const TrackedApp& app) {
    // The line breaks keep neighbouring fields apart: without them, name "ab" with locale "c"
    // would give the same key as "a" with "bc". A missing bundleID or ascID reads the same as an
    // empty one.
    std::string key = app.id + '\n' + app.name + '\n' + app.primaryLocale + '\n' + app.bundleID.value_or("") +
                      '\n' + app.ascID.value_or("") + '\n' +
                      (app.storeID ? std::to_string(*app.storeID) : std::string()) + '\n';
    for (const std::string& country : app.countries)
        key += country + ',';
    return key;
}

} // namespace

RootView::RootView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    pages_->insertWidget(rootBlankPage, new FilledArea(ColorToken::background, pages_));
    gate_ = new VantorGate(model_, pages_);
    pages_->insertWidget(rootGatePage, gate_);
    split_ = new QSplitter(pages_);
    split_->setChildrenCollapsible(false);
    split_->setHandleWidth(1);
    sidebar_ = new AppList(model_, split_);
    sidebar_->setMinimumWidth(230);
    sidebar_->setMaximumWidth(340);
    detailArea_ = new QStackedWidget(split_);
    split_->addWidget(sidebar_);
    split_->addWidget(detailArea_);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    split_->setSizes({260, 1000});
    pages_->insertWidget(rootSplitPage, split_);

    connect(&model_.vantor(), &VantorSync::changed, this, [this] {
        showState();
        showDetail();
    });
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        using F = AppModel::Field;
        if (field == F::selectedAppID || field == F::apps || field == F::downloads30) showDetail();
    });
    // The signals report later changes only, so both run once here. detail_ starts as none, a kind
    // showDetail never picks, so even an empty selection gets its first widget.
    showState();
    showDetail();
}

// The kind is stored together with the widget, which is what makes the static cast valid here and
// in the two getters below; for another kind the answer is null.
AllAppsView* RootView::allAppsView() const {
    return detail_ == Detail::allApps ? static_cast<AllAppsView*>(detailWidget_) : nullptr;
}

AppWorkspace* RootView::workspace() const {
    return detail_ == Detail::workspace ? static_cast<AppWorkspace*>(detailWidget_) : nullptr;
}

VantorAppDetail* RootView::vantorAppDetail() const {
    return detail_ == Detail::vantorApp ? static_cast<VantorAppDetail*>(detailWidget_) : nullptr;
}

void RootView::showState() {
    const VantorSync& vantor = model_.vantor();
    // Being signed in is asked first, so the split shows even if loaded() is still false; the gate
    // needs a loaded session with nobody signed in.
    state_ = vantor.isSignedIn() ? State::split : vantor.loaded() ? State::gate : State::blank;
    pages_->setCurrentIndex(state_ == State::split ? rootSplitPage : state_ == State::gate ? rootGatePage : rootBlankPage);
}

void RootView::showDetail() {
    const auto& selected = model_.selectedAppID();
    Detail kind = Detail::empty;
    std::string key;
    std::optional<TrackedApp> app;
    std::optional<SidebarOrder::Entry> product;
    if (selected && *selected == AppModel::allApps) {
        kind = Detail::allApps;
    } else if (selected) {
        // A tracked app with the selected id wins over a product. The product is asked for only
        // when no app matches, and if it is missing too, the kind stays empty.
        const auto& apps = model_.portfolio().apps();
        const auto found = std::find_if(apps.begin(), apps.end(), [&](const TrackedApp& a) { return a.id == *selected; });
        if (found != apps.end()) {
            kind = Detail::workspace;
            app = *found;
            key = workspaceKey(*found);
        } else if ((product = model_.selectedProduct())) {
            kind = Detail::vantorApp;
            key = product->id;
        }
    }
    if (kind == detail_ && key == detailKey_) {
        // The detail is non-null only if detail_, equal to kind here, is vantorApp, and that kind
        // is picked only with product set, so the dereference holds. A changed entry under the
        // same id updates the widget in place.
        if (auto* detail = vantorAppDetail(); detail && !(detail->entry() == *product)) detail->setEntry(*product);
        return;
    }
    if (detailWidget_) {
        detailArea_->removeWidget(detailWidget_);
        // The old widget lives on until control is back in the event loop, so a method of its own
        // that is still on the call stack can return.
        detailWidget_->deleteLater();
    }
    detail_ = kind;
    detailKey_ = key;
    switch (kind) {
    case Detail::allApps:
        detailWidget_ = new AllAppsView(model_, detailArea_);
        break;
    case Detail::workspace:
        detailWidget_ = new AppWorkspace(model_, *app, detailArea_);
        break;
    case Detail::vantorApp: {
        auto* detail = new VantorAppDetail(model_, *product, detailArea_);
        connect(detail, &VantorAppDetail::settingsRequested, this, &RootView::settingsRequested);
        detailWidget_ = detail;
        break;
    }
    case Detail::none:
    case Detail::empty:
        detailWidget_ = new EmptyState(detailArea_);
        break;
    }
    detailArea_->addWidget(detailWidget_);
    detailArea_->setCurrentWidget(detailWidget_);
    // The constructor's call emits before a caller can connect, so that first title reaches no
    // outside slot.
    Q_EMIT titleChanged(detailWidget_->windowTitle());
}

} // namespace lumo
