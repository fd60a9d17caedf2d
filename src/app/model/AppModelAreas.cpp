// The operations of the areas of one app (App Store Connect, releases, sales, downloads, impact,
// visibility, keyword checks, screenshots, rivals, listing, string catalog). The start routine, the
// schedules and the loader already call them in their order; their bodies are not part of this
// build yet, so each returns at once and leaves the model as it is.
#include "app/model/AppModel.h"

namespace lumo {

QCoro::Task<> AppModel::connectAppStoreConnect() {
    co_return;
}

QCoro::Task<> AppModel::checkReleasesIfDue() {
    co_return;
}

QCoro::Task<> AppModel::checkPendingVersions(double) {
    co_return;
}

QCoro::Task<> AppModel::readSalesReports() {
    co_return;
}

QCoro::Task<> AppModel::loadDownloads() {
    co_return;
}

QCoro::Task<> AppModel::loadImpact() {
    co_return;
}

QCoro::Task<> AppModel::refreshVantorVisibility(bool) {
    co_return;
}

QCoro::Task<> AppModel::checkDueKeywords() {
    co_return;
}

QCoro::Task<> AppModel::checkKeywords(std::optional<std::string>, bool) {
    co_return;
}

QCoro::Task<> AppModel::loadScreenshotFolder() {
    co_return;
}

QCoro::Task<> AppModel::loadRivals() {
    co_return;
}

QCoro::Task<> AppModel::loadVisibility() {
    co_return;
}

QCoro::Task<> AppModel::loadListing() {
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
