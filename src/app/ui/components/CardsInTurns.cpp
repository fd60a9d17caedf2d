#include "app/ui/components/CardsInTurns.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <deque>

namespace lumo {

namespace {

struct CardList {
    QPointer<QWidget> holder;
    std::size_t count;
    std::function<void(std::size_t)> make;
    std::size_t next = 0;
};

// Every list waiting for its cards, served a few cards a turn in the order asked: lists served side
// by side would each make their few in the same turn and add up to one long stall again.
class CardTurns : public QObject {
public:
    static CardTurns& shared() {
        static QPointer<CardTurns> turns;
        if (!turns) turns = new CardTurns(QCoreApplication::instance());
        return *turns;
    }

    void add(CardList list) {
        lists_.push_back(std::move(list));
        // A timer, not a queued call: calls queued from queued calls all run in one pass of the
        // event loop, which would make every card in one stall after all.
        timer_.start();
    }

private:
    explicit CardTurns(QObject* parent) : QObject(parent) {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, &CardTurns::serve);
    }

    void serve() {
        std::size_t budget = CardsInTurns::perTurn;
        while (budget > 0 && !lists_.empty()) {
            CardList& list = lists_.front();
            if (list.holder) budget -= makeSome(list, budget);
            if (!list.holder || list.next == list.count) lists_.pop_front();
        }
        if (lists_.empty()) timer_.stop();
    }

    // The cards are added while the holder is hidden and shown with it, so the holder and everything
    // around it are laid out once a turn, not once a card.
    static std::size_t makeSome(CardList& list, std::size_t budget) {
        const std::size_t from = list.next;
        const std::size_t to = std::min(list.count, list.next + budget);
        QWidget* holder = list.holder;
        holder->hide();
        for (; list.next < to; ++list.next)
            list.make(list.next);
        holder->show();
        return to - from;
    }

    QTimer timer_;
    std::deque<CardList> lists_;
};

} // namespace

void CardsInTurns::make(QWidget& holder, std::size_t count, std::function<void(std::size_t)> make) {
    if (count == 0) return;
    holder.hide();
    CardTurns::shared().add({&holder, count, std::move(make)});
}

} // namespace lumo
