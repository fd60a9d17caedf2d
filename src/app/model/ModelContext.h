#pragma once

#include "app/model/SelectionTicket.h"
#include "asc/ASCListing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>

namespace lumo {

class HTTPClient;
class LumoStore;
class Schedule;
class Sleeper;
struct ModelTracker;
class WorkerPool;

// What the concerns' operations run on, handed to each concern by the AppModel, which owns all of it
// and outlives them: the store, the workers, the clock and the clients; the selection and its listing,
// which guard their writes; and the model's own sentences, which they report through. All of it is
// touched on the GUI thread only.
struct ModelContext {
    LumoStore& store;
    WorkerPool& workers;
    Schedule& schedule;
    const std::shared_ptr<HTTPClient>& http;
    Sleeper& sleeper;
    const std::optional<std::string>& selectedAppID;
    const uint64_t& selectionGeneration;
    const std::optional<ASCListing>& listing;
    const std::optional<std::string>& busy;
    // Asked to stop when the model goes: long work takes its token on the worker.
    const std::stop_source& quit;
    // The sentence the owner reads about the last operation, what the model is busy with and how far
    // it got.
    std::function<void(std::optional<std::string>)> setMessage;
    std::function<void(std::optional<std::string>)> setBusy;
    std::function<void(std::optional<double>)> setProgress;
    // Whether an upload run of the app is under way: its drafts take no decision and its price plans
    // no new save meanwhile.
    std::function<bool(const std::string&)> uploadRuns;
    // Reads the app list again with every app's figures and downloads.
    std::function<QCoro::Task<>()> reloadApps;
    // A new tracker over the store and the current clients, with its own public-store budget.
    std::function<std::shared_ptr<ModelTracker>()> tracker;
    // The selected app's listing, and everything of the selected app, read again.
    std::function<QCoro::Task<>()> loadListing;
    std::function<QCoro::Task<>()> loadSelectedApp;
    // Runs an operation whose reads may find the store damaged, the damage then said to the owner.
    std::function<QCoro::Task<>(QCoro::Task<>)> mindingStoreDamage;

    SelectionTicket selectionTicket() const { return {selectionGeneration, selectedAppID}; }
};

} // namespace lumo
