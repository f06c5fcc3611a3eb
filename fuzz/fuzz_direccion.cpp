// Reading a --base value and keeping a path's bytes. A value is a SQLite
// path or a MariaDB address with a port in range and a plain database name,
// or it is refused with a message that never shows the password; a path's
// bytes come back exactly as they were given.

#include "Entrada.h"
#include "Exige.h"
#include "host/base/Direccion.h"
#include "host/base/Rutas.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

#include <QRegularExpression>
#include <QUrl>

using namespace zuvi;
using namespace zuvi::anfitrion;
using zuvi::fuzz::exige;

namespace {

// Every fixed wording of the address's messages, gathered from inputs that
// each provoke one of them.
const QString &redaccion()
{
    static const QString texto = [] {
        QString todo;
        for (const char *malo :
             {"ftp://x", "mariadb:x", "mariadb://h h/", "mariadb://", "mariadb://h/?x=1",
              "mariadb://h/?opciones=a;b", "mariadb://h/#f", "mariadb://h:0/", "mariadb://h/a-b"}) {
            try {
                DestinoBase::lee(QString::fromLatin1(malo));
            } catch (const Error &e) {
                todo += e.description();
            }
        }
        return todo;
    }();
    return texto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    const QByteArray bytes(reinterpret_cast<const char *>(datos), qsizetype(largo));
    const QString texto = textoDeBytes(bytes);
    exige(bytesDeTexto(texto) == bytes, "los bytes de una ruta vuelven iguales");
    exige(!muestraRuta(texto).contains(QChar(0x1b)), "una ruta se muestra sin escapes");

    // The password of an address, when it has one: it must never be shown.
    static const QRegularExpression conClave(QStringLiteral("^\\s*[^:/]+://[^:@/]*:([^@/]{6,})@"));
    const QRegularExpressionMatch m = conClave.match(texto);
    QString clave = m.captured(1);
    // A password that also stands elsewhere (the server's name, the rest as
    // the message shows it, "\x13" included, the decoded database name the
    // message repeats, or the message's own wording, as
    // "mariad" in "mariadb://usuario:clave@...") may show there: only the
    // password's own place is hidden.
    const QString resto = QString(texto).remove(m.capturedStart(1), m.capturedLength(1));
    if (!clave.isEmpty() && (resto.contains(clave) || muestraRuta(resto).contains(clave) ||
                             eco(QUrl(texto).path(QUrl::FullyDecoded), 1000).contains(clave) ||
                             redaccion().contains(clave, Qt::CaseInsensitive)))
        clave.clear();
    try {
        const DestinoBase d = DestinoBase::lee(texto);
        if (d.motor == Motor::MariaDB) {
            exige(d.puerto >= 1 && d.puerto <= 65535, "un puerto en rango");
            static const QRegularExpression nombre(QStringLiteral("^[A-Za-z0-9_$]{0,64}$"));
            exige(nombre.match(d.nombre).hasMatch(), "un nombre de base sin comillas");
            exige(!d.servidor.isEmpty(), "un servidor");
        } else {
            exige(!d.ruta.isEmpty(), "una ruta");
        }
    } catch (const Error &e) {
        exige(clave.isEmpty() || !e.description().contains(clave), "la clave no se muestra");
        exige(!e.description().contains(QChar(0x1b)), "el mensaje no lleva escapes");
    }
    return 0;
}
