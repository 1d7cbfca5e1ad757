#pragma once

// The maker's web address, e-mail address and programs page, and the three
// ways the window opens them.

#include <QString>

namespace tonaro::ui {

class UserMessages;

inline constexpr char kMakerWebAddress[] = "https://www.example.org";
inline constexpr char kMakerEmail[] = "tonaro@example.org";
inline constexpr char kMakerProgramsPage[] = "https://www.example.org/programi";

// Opens Address in the user's web browser. False when no browser took it.
bool OpenInBrowser(const QString& Address);
// Opens the programs page with the system's handler for web addresses.
void OpenProgramsPage(const QString& Address = QString::fromUtf8(kMakerProgramsPage));
// Starts a mail to Address (trimmed of blanks and control characters). An
// empty address or one without "@" shows "Pogrešna EMail adresa" instead.
void StartMail(UserMessages& messages, const QString& Address = QString::fromUtf8(kMakerEmail));

}  // namespace tonaro::ui
