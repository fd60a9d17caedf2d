#include "research/LocalWords.h"

#include <string_view>

namespace lumo {

namespace {

// Words that look English but are words of every language.
constexpr std::string_view baseSharedWords[] = {
    "app",     "apps",   "wifi",    "pro",     "plus",     "lite", "tv",   "pdf",     "nfc",
    "gps",     "widget", "widgets", "podcast", "podcasts", "quiz", "yoga", "fitness", "online",
    "offline", "radio",  "menu",    "sport",   "sports",   "test", "e"};

struct LanguageWords {
    std::string_view language;
    std::string_view words; // separated by single spaces
};

// Words that look English but are ordinary words of these languages.
constexpr LanguageWords languageSharedWords[] = {
    {"fr", "batteries signal application applications photo photos message messages note notes document "
           "documents budget puzzle puzzles parking shopping jogging camping design code club stop train bus "
           "date image images minute minutes stress relaxation contact contacts kit"},
    {"de",
     "sensor monitor radio budget tracker tool tools system status dashboard manager backup cloud service "
     "alarm timer computer puzzle design garden foto fotos kalender name bus hotel camping parking "
     "shopping streaming stream chat smartphone tablet display planer"},
    {"nl",
     "app monitor sensor alarm timer budget radio film films hotel camping parking tablet stress design "
     "chat status dashboard backup cloud tracker"},
    {"es", "radio hotel chat club stress taxi bar sensor monitor"},
    {"it", "radio hotel chat film bar taxi computer sport monitor tablet stress budget design"},
    {"pt", "radio hotel chat taxi bar sensor monitor"},
};

// Common English words of app listings, lower case, separated by single spaces.
constexpr std::string_view genericWordsText =
    "a an and the for of to with in on at by from your my our you me it its this that all any new free "
    "best top easy simple smart home house room office desk table bed bedside night day daily week "
    "weekly month time timer clock alarm watch calendar schedule planner plan reminder reminders note "
    "notes list lists todo task tasks habit habits goal goals tracker track tracking monitor monitoring "
    "log logger journal diary counter count meter measure check checker scanner scan reader battery "
    "batteries sensor sensors signal network wifi health status alert alerts notification notifications "
    "device devices automation automations automate control remote switch light lights lighting energy "
    "power usage camera cameras security video videos photo photos picture pictures image images editor "
    "edit maker make creator create design drawing draw paint art music song songs audio sound sounds "
    "player play radio podcast podcasts voice recorder record recording sleep relax relaxing calm focus "
    "meditation breathing yoga workout workouts fitness gym exercise run running walk walking steps step "
    "water drink drinking intake hydration food meal meals diet calorie calories nutrition recipe "
    "recipes cooking cook kitchen weather forecast rain sun sunrise sunset moon phase wallpaper "
    "wallpapers live widget widgets theme themes background screen screensaver display standby big large "
    "small mini digital analog flip ambient aesthetic cute beautiful game games puzzle puzzles card "
    "cards battle quiz trivia word words brain kids family baby parent parents school study learn "
    "learning language languages flashcards math book books reading library budget money expense "
    "expenses finance bank wallet shopping shop store price prices sale deal deals travel trip trips map "
    "maps route navigation car cars drive driving parking fuel bike cycling chat message messages "
    "messenger social friends dating share sharing file files folder document documents pdf print "
    "printer cloud backup storage sync manager management organizer organize tool tools utility "
    "utilities kit pro plus lite app apps assistant guide manual tips info data dashboard report reports "
    "stats statistics chart charts graph analytics history entity entities offline online unavailable "
    "connected connection connect hub bridge server system admin open source tv stream streaming movie "
    "movies show shows channel channels garden plant plants flower flowers tree nature cherry blossom "
    "japanese zen peace quiet quote quotes text type typing keyboard font fonts emoji sticker stickers "
    "frame frames collage filter filters effect effects mode dark night light nfc tag tags paper ink e "
    "epaper canvas cover covers poster posters label labels badge badges icon icons";

void addWords(std::string_view text, std::set<std::string>& words) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) words.emplace(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

std::set<std::string> LocalWords::sharedWords(std::string_view language) {
    std::set<std::string> words(std::begin(baseSharedWords), std::end(baseSharedWords));
    for (const LanguageWords& list : languageSharedWords)
        if (list.language == language) addWords(list.words, words);
    return words;
}

const std::set<std::string>& LocalWords::genericEnglishWords() {
    static const std::set<std::string> words = [] {
        std::set<std::string> made;
        addWords(genericWordsText, made);
        return made;
    }();
    return words;
}

} // namespace lumo
