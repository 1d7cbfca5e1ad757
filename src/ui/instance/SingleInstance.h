#pragma once

// One player on the desktop: a second start hands its arguments to the
// running player over a local socket (a Unix socket in the user's runtime
// folder, a named pipe on Windows) and ends; the running one opens them.
//
// The message: a version byte, then the names as a QDataStream list of byte
// arrays (names are bytes on POSIX, UTF-8 on Windows). The running player
// answers one byte once it has taken them; without that answer in time the
// second start goes on as a player of its own.

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;

namespace tonaro::ui {

// The socket's name: per user; under XDG_RUNTIME_DIR when there is one.
QString InstanceSocketName();

enum class HandOverResult {
  Delivered,    // the running player has the names; this start ends
  NoneRunning,  // nobody listens (or a stale socket of a crashed run)
  NoAnswer,     // somebody listens but did not answer in time (hung)
};

// Hands `names` (possibly none) to the player listening on `socketName`.
HandOverResult HandToRunningPlayer(const QString& socketName, const std::vector<std::string>& names,
                                   std::chrono::milliseconds timeout);

// The running player's side: listens on the name and calls `receive` with
// each start's names from the event loop, after the answer has gone out.
class InstanceServer : public QObject {
  Q_OBJECT

 public:
  using Receiver = std::function<void(const std::vector<std::string>&)>;
  InstanceServer(const QString& socketName, Receiver receive, QObject* parent = nullptr);
  ~InstanceServer() override;
  // Takes the name over from a stale or hung holder. False when no socket
  // could be made; the player then runs alone, as before.
  bool Listen();

 private:
  void AcceptConnections();

  QString socketName_;
  Receiver receive_;
  QLocalServer* server_ = nullptr;
};

// Splits "--new-instance" off the names; true when it was there.
bool TakeNewInstanceOption(std::vector<std::string>& names);

}  // namespace tonaro::ui
