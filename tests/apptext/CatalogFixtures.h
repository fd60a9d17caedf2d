/*
 * Supplies tests with String Catalog texts and with the paths of real catalogs on disk.
 * catalogShapes builds its named texts afresh on each call, and the name can label a failing case.
 * Such a text can then go through catalogLayout, which changes the separators and the end of the
 * text while its keys and values stay the same. The two path helpers stand apart from this: they
 * join strings without looking at the disk, so a test has to check that a file exists before it
 * relies on it.
 */
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lumo::testing {

// Small String Catalogs, each showing one shape a catalog file takes, written by hand in the
// catalog layout (two-space indentation, " : " separators, a final line feed).
inline std::vector<std::pair<std::string, std::string>> catalogShapes() {
    return {
        {"stale key and empty entry", R"({
  "sourceLanguage" : "en",
  "strings" : {
    "Old title" : {
      "extractionState" : "stale",
      "localizations" : {
        "de" : {
          "stringUnit" : {
            "state" : "translated",
            "value" : "Alter Titel"
          }
        }
      }
    },
    "Title" : {

    }
  },
  "version" : "1.0"
}
)"},
        {"not to translate", R"({
  "sourceLanguage" : "en",
  "strings" : {
    "https://example.com/help" : {
      "shouldTranslate" : false
    },
    "Open help" : {
      "comment" : "Button \"Help\"\nin the toolbar",
      "extractionState" : "manual",
      "localizations" : {
        "fr" : {
          "stringUnit" : {
            "state" : "needs_review",
            "value" : "Ouvrir l’aide\t\u001f\\"
          }
        }
      }
    }
  },
  "version" : "1.0"
}
)"},
        {"plural and device variations", R"({
  "sourceLanguage" : "en",
  "strings" : {
    "%lld photos" : {
      "localizations" : {
        "en" : {
          "variations" : {
            "plural" : {
              "one" : {
                "stringUnit" : {
                  "state" : "new",
                  "value" : "%lld photo"
                }
              },
              "other" : {
                "stringUnit" : {
                  "state" : "new",
                  "value" : "%lld photos"
                }
              }
            }
          }
        }
      }
    },
    "Tap to start" : {
      "localizations" : {
        "en" : {
          "variations" : {
            "device" : {
              "mac" : {
                "stringUnit" : {
                  "state" : "new",
                  "value" : "Click to start"
                }
              }
            }
          }
        }
      }
    }
  },
  "version" : "1.0"
}
)"},
        {"substitutions and numbers", R"({
  "numbers" : [
    1.0,
    1e5,
    -0.5E-3,
    12
  ],
  "sourceLanguage" : "en",
  "strings" : {
    "%lld photos in %lld albums" : {
      "localizations" : {
        "en" : {
          "stringUnit" : {
            "state" : "new",
            "value" : "%#@photos@ in %#@albums@"
          },
          "substitutions" : {
            "photos" : {
              "argNum" : 1,
              "formatSpecifier" : "lld",
              "variations" : {
                "plural" : {
                  "other" : {
                    "stringUnit" : {
                      "state" : "new",
                      "value" : "%arg photos"
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
  },
  "version" : "1.0"
}
)"},
        {"repeated and equivalent keys", "{\n"
                                         "  \"sourceLanguage\" : \"en\",\n"
                                         "  \"strings\" : {\n"
                                         "    \"Caf\xC3\xA9\" : {\n"
                                         "      \"comment\" : \"precomposed\"\n"
                                         "    },\n"
                                         "    \"Cafe\xCC\x81\" : {\n"
                                         "      \"comment\" : \"decomposed\"\n"
                                         "    },\n"
                                         "    \"Done\" : {\n"
                                         "      \"comment\" : \"first\"\n"
                                         "    },\n"
                                         "    \"Done\" : {\n"
                                         "      \"comment\" : \"second\"\n"
                                         "    },\n"
                                         "    \"Raw\xC2\xA0space\" : {\n"
                                         "\n"
                                         "    }\n"
                                         "  },\n"
                                         "  \"version\" : \"1.0\"\n"
                                         "}\n"},
    };
}

// The same catalog with ": " separators instead of " : " and, on request, no final line feed.
inline std::string catalogLayout(std::string text, bool spaced, bool finalLineFeed) {
    // The closing quote is part of the pattern, so a colon between spaces inside plain text is
    // left alone. Four characters become three, and the search goes on at + 3, just past the new
    // separator: in "a" : 1 the match is at 2, the text becomes "a": 1, and the next search starts
    // at 5, on the value.
    if (!spaced)
        for (auto at = text.find("\" : "); at != std::string::npos; at = text.find("\" : ", at + 3))
            text.replace(at, 4, "\": ");
    // The empty check has to come first, since back() on an empty string is undefined. One line
    // feed at most is dropped.
    if (!finalLineFeed && !text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The folder of real catalogs and exports from public app repositories, shared by every worktree.
inline std::string realFixtures() {
    // LUMO_SHARED_DIR has to be defined by the build as something a path can be made from.
    return (std::filesystem::path(LUMO_SHARED_DIR) / "fixtures" / "real").string();
}

// One file of that folder; a clone without the shared folder next to it has none.
inline std::string realFixture(const std::string& name) {
    // Plain joining keeps the folder in front even if the name starts with a slash, where the path
    // operator would drop the folder.
    return realFixtures() + "/" + name;
}

} // namespace lumo::testing
