#pragma once

#include <QString>
#include <QUrl>

namespace reelcraft::ui {

// The project's public address. It has none yet, so Home page opens the
// manual's front page while this is empty.
inline constexpr const char kHomePage[] = "";

// The licence line of the About box.
inline constexpr const char kLicence[] = "All rights reserved";

// The manual's front page next to the program in `programDir`: installed, the
// program is in bin/ beside share/; in the build tree it is in src/ (and the
// window tests in tests/ui/) under the build folder, which holds share/ too.
// Empty when neither exists.
QString findManual(const QString& programDir);

// Where Home page leads: kHomePage, or else the manual found from `programDir`.
QUrl homePage(const QString& programDir);

// What the window says when no program could be started to show `what`
// ("The manual") at `url`: where it is, so that the user can open it.
QString cannotOpenMessage(const QString& what, const QUrl& url);

// The About box: name, version, licence and the Qt and FFmpeg in use.
QString aboutText();

}  // namespace reelcraft::ui
