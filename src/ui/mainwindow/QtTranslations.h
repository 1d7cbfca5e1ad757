#pragma once

class QCoreApplication;

namespace tonaro::ui {

// Qt's own texts (dialog buttons, the file dialog) in the system's language,
// when Qt's translations for it are installed; English otherwise.
void LoadQtTranslations(QCoreApplication& app);

}  // namespace tonaro::ui
