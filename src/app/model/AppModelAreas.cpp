// The operations of areas not part of this build yet (the web service's visibility, the string
// catalog, draft decisions, the upload run, adding apps). The start routine,
// the schedules, the loader and the workspace's buttons already call them in their order; each
// returns at once and leaves the model as it is.
#include "app/model/AppModel.h"

namespace lumo {

QCoro::Task<> AppModel::refreshVantorVisibility(bool) {
    co_return;
}

QCoro::Task<> AppModel::loadStringCatalog() {
    co_return;
}

QCoro::Task<> AppModel::decideProposal(Proposal, bool) {
    co_return;
}

QCoro::Task<> AppModel::writeTranslations() {
    co_return;
}

QCoro::Task<> AppModel::upload() {
    co_return;
}

QCoro::Task<> AppModel::addApp(ASCApp) {
    co_return;
}

} // namespace lumo
