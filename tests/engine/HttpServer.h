// A tiny HTTP/1.0 server on 127.0.0.1 for pages that are not local: fixed bodies by path, and
// redirects.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

namespace shell::testing {

// Answers each connection with a single response and then closes it, so every request needs a
// connection of its own. Pages and redirects are looked up by the exact request target, so a query
// string or a different letter case finds nothing and gets 404.
class THttpServer : public QObject {
 public:
  THttpServer() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
    });
    // Listens on a free port of the loopback address; Url reads that port, so every address it
    // builds points at this server.
    server_.listen(QHostAddress::LocalHost);
  }

  QString Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  void AddPage(const QByteArray& path, const QByteArray& html) { pages_[path] = html; }
  void AddRedirect(const QByteArray& path, const QByteArray& location) {
    redirects_[path] = location;
  }

 private:
  void Serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    // The socket deletes itself once it is closed, either by the peer or by disconnectFromHost
    // below. Because the socket is the connection's context, the readyRead lambda goes away with
    // it.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      // A request may arrive over several reads. Its bytes gather in this connection's own buffer,
      // and nothing is answered before the blank line that ends the headers.
      if (!buffer->contains("\r\n\r\n")) return;
      const QList<QByteArray> request = buffer->left(buffer->indexOf("\r\n")).split(' ');
      const QByteArray path = request.size() > 1 ? request[1] : QByteArray();
      QByteArray response;
      // A redirect wins over a page at the same path. Example: after AddRedirect("/moved",
      // "/target.html"), a request for /moved gets a 302 whose Location is /target.html.
      if (redirects_.contains(path)) {
        response =
            "HTTP/1.0 302 Found\r\nLocation: " + redirects_[path] + "\r\nContent-Length: 0\r\n\r\n";
      } else if (pages_.contains(path)) {
        const QByteArray& body = pages_[path];
        response = "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n" + body;
      } else {
        response = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
      }
      socket->write(response);
      // HTTP/1.0 with Content-Length and then a close: the client reads the body and does not
      // reuse the connection.
      socket->disconnectFromHost();
    });
  }

  QTcpServer server_;
  QMap<QByteArray, QByteArray> pages_;
  QMap<QByteArray, QByteArray> redirects_;
};

}  // namespace shell::testing
