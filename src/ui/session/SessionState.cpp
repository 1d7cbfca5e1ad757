/*
 * Reads and writes the session state as a small JSON object tagged with a format number. A file is
 * accepted only when it opens, stays under the size cap, parses to an object of the known format
 * and has volume, index and position as in-range integers. The other fields fall back to their
 * defaults when missing or of the wrong type. Writing builds the same keys and replaces the file
 * through QSaveFile.
 */
#include "session/SessionState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace tonaro::ui {

namespace {

constexpr int kFormat = 1;
// A state file is a few hundred bytes; anything far bigger is not ours.
constexpr qint64 kMaxSize = 1024 * 1024;

bool IsInt(const QJsonValue& value) {
  // JSON numbers are doubles. 3.0 passes, while a fraction such as 3.5 fails the comparison, and a
  // missing value is not a double at all.
  return value.isDouble() && value.toDouble() == double(value.toInteger());
}

}  // namespace

SessionRead ReadSessionState(const QString& path, SessionState& state, QString& error) {
  QFile file(path);
  if (!file.exists()) return SessionRead::Absent;
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return SessionRead::Damaged;
  }
  // Checked before readAll, so an oversized file is never read into memory.
  if (file.size() > kMaxSize) {
    error = QStringLiteral("too big");
    return SessionRead::Damaged;
  }
  QJsonParseError parse{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
  if (parse.error != QJsonParseError::NoError || !document.isObject()) {
    error = parse.error != QJsonParseError::NoError ? parse.errorString()
                                                    : QStringLiteral("not an object");
    return SessionRead::Damaged;
  }
  const QJsonObject o = document.object();
  // A missing or non-numeric format reads as 0 and is rejected like any other unknown number.
  if (o.value(QStringLiteral("format")).toInt() != kFormat) {
    error = QStringLiteral("unknown format");
    return SessionRead::Damaged;
  }
  SessionState read;
  const QJsonValue volume = o.value(QStringLiteral("volume"));
  const QJsonValue index = o.value(QStringLiteral("currentIndex"));
  const QJsonValue position = o.value(QStringLiteral("positionMs"));
  // Any one missing or out-of-range value rejects the whole file. An index of -1 is allowed and
  // means no entry.
  if (!IsInt(volume) || volume.toInteger() < 0 || volume.toInteger() > 100 || !IsInt(index) ||
      index.toInteger() < -1 || index.toInteger() > INT32_MAX || !IsInt(position) ||
      position.toInteger() < 0 || position.toInteger() > INT32_MAX) {
    error = QStringLiteral("bad values");
    return SessionRead::Damaged;
  }
  read.volume = int(volume.toInteger());
  read.currentIndex = int(index.toInteger());
  read.positionMs = std::int32_t(position.toInteger());
  read.listShown = o.value(QStringLiteral("listShown")).toBool();
  const QJsonValue x = o.value(QStringLiteral("windowX"));
  const QJsonValue y = o.value(QStringLiteral("windowY"));
  // The place is kept only when both coordinates are integers. Otherwise windowPlace stays empty
  // and RestoreWindow leaves the window where it is.
  if (IsInt(x) && IsInt(y)) read.windowPlace = QPoint(x.toInt(), y.toInt());
  read.filesFolder = o.value(QStringLiteral("filesFolder")).toString();
  read.listFolder = o.value(QStringLiteral("listFolder")).toString();
  const QJsonValue continuous = o.value(QStringLiteral("continuousPlay"));
  // An absent or non-boolean value leaves continuousPlay unset rather than false.
  if (continuous.isBool()) read.continuousPlay = continuous.toBool();
  // Assigned only after every check, so on Damaged the caller's state is unchanged.
  state = read;
  return SessionRead::Read;
}

bool WriteSessionState(const QString& path, const SessionState& state, QString& error) {
  QJsonObject o;
  o.insert(QStringLiteral("format"), kFormat);
  o.insert(QStringLiteral("volume"), state.volume);
  o.insert(QStringLiteral("listShown"), state.listShown);
  if (state.windowPlace) {
    o.insert(QStringLiteral("windowX"), state.windowPlace->x());
    o.insert(QStringLiteral("windowY"), state.windowPlace->y());
  }
  o.insert(QStringLiteral("currentIndex"), state.currentIndex);
  o.insert(QStringLiteral("positionMs"), qint64(state.positionMs));
  o.insert(QStringLiteral("filesFolder"), state.filesFolder);
  o.insert(QStringLiteral("listFolder"), state.listFolder);
  if (state.continuousPlay) o.insert(QStringLiteral("continuousPlay"), *state.continuousPlay);

  // The folder is made first because QSaveFile cannot create it. Its result is not checked; a
  // failure shows up when the file is opened.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  // commit moves the temporary file over path only after everything was written, so a failed write
  // leaves the old state whole.
  if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(o).toJson()) < 0 ||
      !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

QString SessionStatePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         QStringLiteral("/session.json");
}

QString SessionPlaylistPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/playlist.pls");
}

}  // namespace tonaro::ui
