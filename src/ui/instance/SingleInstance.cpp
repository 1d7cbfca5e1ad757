/*
 * Carries out the hand-over between starts over a QLocalSocket. A second start connects, sends one
 * framed message built by Encode and waits for a one-byte answer. The running player's
 * InstanceServer buffers each connection's bytes until Decode sees a whole message, then answers,
 * disconnects and passes the names to its receiver from the event loop. Both sides must use the
 * same version byte and QDataStream version.
 */
#include "instance/SingleInstance.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace tonaro::ui {

namespace {

// Both sides must agree on this value; Decode rejects any other first byte.
constexpr char kVersion = 1;
// The one byte the server sends once it has the names; any other byte counts as no answer.
constexpr char kAnswer = 'k';
// A message bigger than this is not ours.
constexpr qint64 kMaxMessage = 16 * 1024 * 1024;

// Builds the frame as a qint8 version and a quint32 body length, followed by the body, which holds
// the names as a QDataStream list of QByteArray. Each name is copied byte for byte, so names that
// are not UTF-8 pass through unchanged.
QByteArray Encode(const std::vector<std::string>& names) {
  QList<QByteArray> list;
  for (const std::string& name : names)
    list.append(QByteArray(name.data(), qsizetype(name.size())));
  QByteArray body;
  QDataStream out(&body, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << list;
  QByteArray message;
  QDataStream frame(&message, QIODevice::WriteOnly);
  frame.setVersion(QDataStream::Qt_6_0);
  frame << qint8(kVersion) << quint32(body.size());
  message.append(body);
  return message;
}

// The names, once the whole message is in `buffer`; false while it is not.
bool Decode(const QByteArray& buffer, std::vector<std::string>& names, bool& bad) {
  bad = false;
  // One byte of version and four of length, as Encode writes them; fewer bytes only mean that more
  // are still to come.
  constexpr int kHeader = 1 + 4;
  if (buffer.size() < kHeader) return false;
  QDataStream frame(buffer);
  frame.setVersion(QDataStream::Qt_6_0);
  qint8 version = 0;
  quint32 size = 0;
  frame >> version >> size;
  // Setting bad tells the caller to drop the connection instead of waiting for more data.
  if (version != kVersion || size > kMaxMessage) {
    bad = true;
    return false;
  }
  // Any bytes after the declared body are ignored.
  if (buffer.size() < kHeader + qsizetype(size)) return false;
  QDataStream in(buffer.mid(kHeader, size));
  in.setVersion(QDataStream::Qt_6_0);
  QList<QByteArray> list;
  in >> list;
  // All the body's bytes are present here, so a list that does not parse is malformed, not
  // incomplete.
  if (in.status() != QDataStream::Ok) {
    bad = true;
    return false;
  }
  names.clear();
  for (const QByteArray& name : list) names.emplace_back(name.constData(), size_t(name.size()));
  return true;
}

}  // namespace

QString InstanceSocketName() {
#ifdef Q_OS_WIN
  // A named pipe per Windows user name.
  return QStringLiteral("tonaro-") + qEnvironmentVariable("USERNAME");
#else
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // The runtime folder already belongs to one user, so a fixed file name inside it is enough.
  if (!runtime.isEmpty()) return runtime + QStringLiteral("/tonaro.socket");
  // QLocalServer puts a bare name in the temporary folder.
  return QStringLiteral("tonaro-") + qEnvironmentVariable("USER");
#endif
}

HandOverResult HandToRunningPlayer(const QString& socketName, const std::vector<std::string>& names,
                                   std::chrono::milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  // Gives the time still left of the one overall timeout, at least 1 ms, because Qt's wait calls
  // treat -1 as waiting forever and a spent budget must not turn into that.
  const auto left = [&] { return std::max(1, int(timeout.count() - clock.elapsed())); };
  QLocalSocket socket;
  socket.connectToServer(socketName);
  // A timeout means a hung listener; any other failure means nobody is listening.
  if (!socket.waitForConnected(left())) {
    // Refused or absent: nobody listens. A full backlog is a hung listener.
    return socket.error() == QLocalSocket::SocketTimeoutError ? HandOverResult::NoAnswer
                                                              : HandOverResult::NoneRunning;
  }
  socket.write(Encode(names));
  if (!socket.waitForBytesWritten(left())) return HandOverResult::NoAnswer;
  // Waits, within the remaining time, until at least the one answer byte has arrived.
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(left())) return HandOverResult::NoAnswer;
  }
  char answer = 0;
  socket.getChar(&answer);
  // Anything but the answer byte counts as no answer, including a failed read, which leaves answer
  // at 0.
  return answer == kAnswer ? HandOverResult::Delivered : HandOverResult::NoAnswer;
}

InstanceServer::InstanceServer(const QString& socketName, Receiver receive, QObject* parent)
    : QObject(parent), socketName_(socketName), receive_(std::move(receive)) {}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen() {
  server_ = new QLocalServer(this);
  // Only the same user may connect to the socket.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketName_)) {
    // A socket file left by a crashed or hung run: the caller found nobody
    // answering on it, so it is taken over.
    QLocalServer::removeServer(socketName_);
    // A second failure, after the old name was removed, is final.
    if (!server_->listen(socketName_)) return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::AcceptConnections);
  return true;
}

void InstanceServer::AcceptConnections() {
  // Takes every pending connection, since one newConnection signal may stand for several.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // Each socket deletes itself once either side disconnects.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // One buffer for each connection, kept alive by its readyRead handler, holds bytes across
    // partial reads until Decode has a whole message.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      std::vector<std::string> names;
      bool bad = false;
      if (!Decode(*buffer, names, bad)) {
        if (bad) socket->abort();
        return;
      }
      // The answer goes out before the names are used, so the sender is not kept waiting while
      // they are opened.
      socket->putChar(kAnswer);
      socket->flush();
      socket->disconnectFromServer();
      // Opened after the answer: a stream may keep the player busy for seconds.
      QTimer::singleShot(0, this, [this, names] { receive_(names); });
    });
  }
}

bool TakeNewInstanceOption(std::vector<std::string>& names) {
  // Every occurrence is removed: {"a", "--new-instance", "b"} becomes {"a", "b"} and the function
  // returns true.
  const auto end = std::remove(names.begin(), names.end(), std::string("--new-instance"));
  const bool found = end != names.end();
  names.erase(end, names.end());
  return found;
}

}  // namespace tonaro::ui
