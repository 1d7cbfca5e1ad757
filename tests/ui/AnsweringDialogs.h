#pragma once

// File dialogs answered by the test: each run is recorded with what the
// window set, and answered from a queue; an empty queue cancels.

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "dialogs/FileDialogs.h"

namespace tonaro::test {

class AnsweringDialogs : public ui::FileDialogs {
 public:
  enum class Kind { OpenFiles, SaveFile, OpenList };
  struct Run {
    Kind kind;
    ui::FileDialogRequest request;
  };

  QStringList OpenFiles(const ui::FileDialogRequest& request) override {
    return Next(Kind::OpenFiles, request);
  }
  QString SaveFile(const ui::FileDialogRequest& request) override {
    return Next(Kind::SaveFile, request).value(0);
  }
  QString OpenList(const ui::FileDialogRequest& request) override {
    return Next(Kind::OpenList, request).value(0);
  }
  bool ConfirmReplace(const QString& fileName) override {
    replaceQuestions.push_back(fileName);
    if (replaceAnswers.empty()) return false;
    const bool answer = replaceAnswers.front();
    replaceAnswers.pop_front();
    return answer;
  }

  // What the next dialogs answer, whatever their kind.
  void Answer(const QStringList& names) { answers.push_back(names); }

  std::deque<QStringList> answers;
  std::deque<bool> replaceAnswers;  // none left: "no"
  std::vector<Run> runs;
  std::vector<QString> replaceQuestions;

 private:
  QStringList Next(Kind kind, const ui::FileDialogRequest& request) {
    runs.push_back({kind, request});
    if (answers.empty()) return {};
    const QStringList answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace tonaro::test
