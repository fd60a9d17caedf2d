// The busiest app's listing drafts, one language each, in the words people there search for.
#include "SampleListings.h"

#include "SampleStore.h"

namespace lumo::sample {

namespace {

// Each row gives locale, name, subtitle, keywords, three term and meaning pairs, then an optional
// rationale. The count is part of the type: a row too many won't compile, but removing one without
// lowering 20 leaves an empty entry at the end whose locale is null, and sampleListing would
// compare a string with it. Only de-DE has a rationale; the other rows keep the null default, so
// check it before making a string of it. Nothing ties the pairs to the keywords: fr-FR pairs
// "pendule d'échecs", while its keywords hold "pendule" and "echecs" apart.
const std::array<SampleListing, 20> sampleListings{{
    {"de-DE",
     "Schachuhr Pro",
     "Blitz- und Turnier-Schachuhr",
     "schachuhr,blitzschach,bedenkzeit,turnier,fischer,bronstein,zeitkontrolle,brettspiel,uhr",
     {{{"schachuhr", "chess clock"}, {"bedenkzeit", "thinking time"}, {"blitzschach", "blitz chess"}}},
     "Germans search \"Schachuhr\" far more than \"Chess Clock\", so it leads the name. \"Bedenkzeit\" is "
     "how club players name the time each side has, and \"Blitzschach\" is the word for the fast games the "
     "app is mostly used for. \"Zeitkontrolle\" and \"Brettspiel\" fill the rest of the field with words "
     "German players type; Fischer and Bronstein are the names of the time controls."},
    {"fr-FR",
     "Pendule d'échecs Pro",
     "Parties rapides et tournois",
     "pendule,echecs,partie,rapide,tournoi,fischer,bronstein,chronometre,minuteur,jeu",
     {{{"pendule d'échecs", "chess clock"}, {"partie rapide", "rapid game"}, {"minuteur", "timer"}}}},
    {"es-ES",
     "Reloj de Ajedrez Pro",
     "Partidas rápidas y torneos",
     "reloj,ajedrez,partida,rapida,torneo,cronometro,temporizador,tablero,incremento",
     {{{"reloj de ajedrez", "chess clock"}, {"partida rápida", "rapid game"}, {"temporizador", "timer"}}}},
    {"it",
     "Orologio Scacchi Pro",
     "Partite lampo e tornei",
     "orologio,scacchi,partita,lampo,torneo,cronometro,contatempo,scacchiera,incremento",
     {{{"orologio per scacchi", "chess clock"}, {"partita lampo", "blitz game"}, {"cronometro", "stopwatch"}}}},
    {"ja",
     "チェスクロック Pro",
     "早指しと大会のタイマー",
     "チェスクロック,チェス,対局時計,早指し,大会,タイマー,持ち時間,将棋",
     {{{"チェスクロック", "chess clock"}, {"対局時計", "game clock"}, {"持ち時間", "time control"}}}},
    {"ko",
     "체스 시계 Pro",
     "블리츠와 토너먼트 타이머",
     "체스시계,체스,타이머,블리츠,토너먼트,대국,시간제한",
     {{{"체스 시계", "chess clock"}, {"대국", "match"}, {"시간제한", "time limit"}}}},
    {"nl-NL",
     "Schaakklok Pro",
     "Snelschaak- en toernooiklok",
     "schaakklok,schaken,snelschaak,toernooi,bedenktijd,fischer,bordspel,klok",
     {{{"schaakklok", "chess clock"}, {"snelschaak", "speed chess"}, {"bedenktijd", "thinking time"}}}},
    {"pt-BR",
     "Relógio de Xadrez Pro",
     "Partidas rápidas e torneios",
     "relogio,xadrez,partida,rapida,torneio,cronometro,temporizador,tabuleiro",
     {{{"relógio de xadrez", "chess clock"}, {"partida rápida", "rapid game"}, {"cronômetro", "stopwatch"}}}},
    {"sv",
     "Schackklocka Pro",
     "Blixtschack och turneringar",
     "schackklocka,schack,blixtschack,turnering,tidtagare,klocka,betänketid,brädspel",
     {{{"schackklocka", "chess clock"}, {"blixtschack", "blitz chess"}, {"betänketid", "thinking time"}}}},
    {"da",
     "Skakur Pro",
     "Lynskak og turneringer",
     "skakur,skak,lynskak,turnering,tidtager,ur,betænkningstid,brætspil",
     {{{"skakur", "chess clock"}, {"lynskak", "blitz chess"}, {"tidtager", "timer"}}}},
    {"fi",
     "Shakkikello Pro",
     "Pikashakki ja turnausajastin",
     "shakkikello,shakki,pikashakki,ajastin,turnaus,kello,fischer,lautapeli",
     {{{"shakkikello", "chess clock"}, {"pikashakki", "speed chess"}, {"ajastin", "timer"}}}},
    {"no",
     "Sjakkur Pro",
     "Lynsjakk og turneringsur",
     "sjakkur,sjakk,lynsjakk,turnering,tidtaker,klokke,fischer,brettspill",
     {{{"sjakkur", "chess clock"}, {"lynsjakk", "blitz chess"}, {"tidtaker", "timer"}}}},
    {"pl",
     "Zegar Szachowy Pro",
     "Szachy błyskawiczne i turnieje",
     "zegar,szachy,szachowy,turniej,czas,partia,minutnik,stoper,plansza",
     {{{"zegar szachowy", "chess clock"}, {"szachy błyskawiczne", "blitz chess"}, {"minutnik", "timer"}}}},
    {"tr",
     "Satranç Saati Pro",
     "Hızlı oyunlar ve turnuvalar",
     "satranç,saat,satranç saati,turnuva,zamanlayıcı,oyun,hamle,süre",
     {{{"satranç saati", "chess clock"}, {"zamanlayıcı", "timer"}, {"turnuva", "tournament"}}}},
    {"ru",
     "Шахматные часы Pro",
     "Блиц и турниры",
     "шахматные часы,шахматы,блиц,турнир,таймер,часы,контроль времени",
     {{{"шахматные часы", "chess clock"}, {"блиц", "blitz"}, {"контроль времени", "time control"}}}},
    {"zh-Hans",
     "国际象棋棋钟 Pro",
     "快棋与比赛计时器",
     "棋钟,国际象棋,计时器,快棋,比赛,围棋,象棋",
     {{{"棋钟", "chess clock"}, {"快棋", "rapid chess"}, {"计时器", "timer"}}}},
    {"zh-Hant",
     "西洋棋棋鐘 Pro",
     "快棋與比賽計時器",
     "棋鐘,西洋棋,計時器,快棋,比賽,圍棋,象棋",
     {{{"棋鐘", "chess clock"}, {"快棋", "rapid chess"}, {"計時器", "timer"}}}},
    {"en-GB",
     "Chess Clock Pro",
     "Blitz and tournament timer",
     "chess,clock,timer,blitz,bullet,rapid,tournament,fischer,bronstein,delay",
     {{{"chess clock", "chess clock"}, {"blitz timer", "blitz timer"}, {"tournament", "tournament"}}}},
    {"es-MX",
     "Reloj de Ajedrez Pro",
     "Reloj para partidas y torneos",
     "reloj,ajedrez,cronometro,torneo,partida,rapida,temporizador,juego de mesa",
     {{{"reloj de ajedrez", "chess clock"}, {"cronómetro", "stopwatch"}, {"juego de mesa", "board game"}}}},
    {"fr-CA",
     "Horloge d'échecs Pro",
     "Parties rapides et tournois",
     "horloge,echecs,partie,rapide,tournoi,chronometre,minuterie,jeu",
     {{{"horloge d'échecs", "chess clock"}, {"minuterie", "timer"}, {"partie rapide", "rapid game"}}}},
}};

} // namespace

// Fills five fields and leaves the rest of ListingText at its defaults. The search words and the
// rationale are not carried over: the words come from proposedKeywords, and the rationale is read
// from the row itself.
ListingText SampleListing::listing() const {
    ListingText text;
    text.locale = locale;
    text.name = name;
    text.subtitle = subtitle;
    text.keywords = keywords;
    // The source is the main language's live text, not this draft's own, and it is asked for again
    // on each call. Every language's draft therefore starts from the same source, en-GB included.
    text.sourceASO = liveMainListing().asoFields();
    return text;
}

// Keeps the order of the row's pairs, so the first pair is also the first proposed keyword.
std::vector<Proposal::ProposedKeyword> SampleListing::proposedKeywords() const {
    std::vector<Proposal::ProposedKeyword> proposed;
    // The meaning goes into both the second and the last place, and the third is left without a
    // value. The first de-DE pair becomes {"schachuhr", "chess clock", nullopt, "chess clock"}.
    // For en-GB the term and its meaning are the same words, so "blitz timer" fills three places.
    for (const auto& [term, meaning] : words)
        proposed.push_back({term, meaning, std::nullopt, meaning});
    return proposed;
}

// Looks for the exact locale code, upper and lower case included: "it" finds a row, while "de"
// does not find "de-DE", as there is no fallback from a language to its regions. The pointer leads
// into the constant table, so it stays valid while the program runs and must not be deleted.
const SampleListing* sampleListing(const std::string& locale) {
    // With a std::string on the left, this compares the characters and not the two addresses.
    for (const SampleListing& listing : sampleListings)
        if (locale == listing.locale) return &listing;
    // Null is an ordinary answer, as for "en-US", which has no row, so callers must check before
    // using the result.
    return nullptr;
}

} // namespace lumo::sample
