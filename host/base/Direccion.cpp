// Reading a --base value: a MariaDB URL or the path of a SQLite file.

#include "host/base/Direccion.h"
#include "host/base/Rutas.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace zuvi::anfitrion {

namespace {

const QLatin1String kEsquemaMariaDB("mariadb:");

[[noreturn]] void urlMala(const QString &base, const QString &motivo)
{
    throw Error(QStringLiteral("La dirección de la base de datos \"%1\" no es válida: %2. "
                               "Use mariadb://usuario:clave@servidor:puerto/nombre o la ruta de "
                               "un archivo SQLite.")
                    .arg(muestraBase(base), motivo));
}

} // namespace

QString muestraBase(const QString &base)
{
    static const QRegularExpression clave(QStringLiteral("^(\\s*[^:/]+://[^:@/]*):.*@"));
    QString visible = base;
    visible.replace(clave, QStringLiteral("\\1:***@"));
    return muestraRuta(visible);
}

DestinoBase DestinoBase::lee(const QString &base)
{
    DestinoBase d;
    const QString texto = base.trimmed();
    static const QRegularExpression esquema(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QString nombreEsquema = esquema.match(texto).captured(1);
    if (!nombreEsquema.isEmpty() &&
        nombreEsquema.compare(QLatin1String("mariadb"), Qt::CaseInsensitive) != 0)
        urlMala(base, QStringLiteral("no se conoce el tipo de dirección \"%1://\" (para MariaDB o "
                                     "MySQL escriba mariadb://)")
                          .arg(eco(nombreEsquema, 20)));
    if (!texto.startsWith(kEsquemaMariaDB, Qt::CaseInsensitive)) {
        d.motor = Motor::SQLite;
        d.ruta = texto.isEmpty() ? basePorOmision() : texto;
        return d;
    }
    d.motor = Motor::MariaDB;
    if (!texto.mid(kEsquemaMariaDB.size()).startsWith(QLatin1String("//")))
        urlMala(base, QStringLiteral("falta \"//\" después de \"mariadb:\""));
    const QUrl url(texto, QUrl::StrictMode);
    if (!url.isValid())
        urlMala(base, QStringLiteral("lleva caracteres que una dirección no admite"));
    if (url.host().isEmpty())
        urlMala(base, QStringLiteral("falta el servidor"));
    // The one parameter: a client option file, where a script keeps the
    // password out of every command line.
    if (url.hasQuery()) {
        const QUrlQuery consulta(url);
        const auto pares = consulta.queryItems(QUrl::FullyDecoded);
        if (pares.size() != 1 || pares.first().first != QLatin1String("opciones") ||
            pares.first().second.isEmpty())
            urlMala(base, QStringLiteral("el único parámetro que admite después del nombre es "
                                         "?opciones=/ruta/del/archivo.cnf"));
        d.opciones = pares.first().second;
        if (d.opciones.contains(QLatin1Char(';')))
            urlMala(base, QStringLiteral("la ruta del archivo de opciones no puede llevar \";\""));
    }
    if (url.hasFragment())
        urlMala(base, QStringLiteral("no admite parámetros después del nombre"));
    // QUrl turns a bad port into -1 silently: read the written one.
    const QString autoridad = texto.mid(kEsquemaMariaDB.size() + 2);
    const QString servidorYPuerto =
        autoridad.section(QLatin1Char('/'), 0, 0).section(QLatin1Char('@'), -1);
    if (servidorYPuerto.contains(QLatin1Char(':'))) {
        bool ok = false;
        const int puerto = servidorYPuerto.section(QLatin1Char(':'), -1).toInt(&ok);
        if (!ok || puerto < 1 || puerto > 65535)
            urlMala(base, QStringLiteral("el puerto debe ser un número entre 1 y 65535"));
        d.puerto = puerto;
    }
    d.servidor = url.host();
    d.usuario = url.userName(QUrl::FullyDecoded);
    d.clave = url.password(QUrl::FullyDecoded);
    QString ruta = url.path(QUrl::FullyDecoded);
    if (ruta.startsWith(QLatin1Char('/')))
        ruta.remove(0, 1);
    if (ruta.endsWith(QLatin1Char('/')))
        ruta.chop(1);
    static const QRegularExpression nombreValido(QStringLiteral("^[A-Za-z0-9_$]{0,64}$"));
    if (!nombreValido.match(ruta).hasMatch())
        urlMala(base,
                QStringLiteral("el nombre de la base de datos \"%1\" sólo puede llevar letras, "
                               "números, \"_\" y \"$\"")
                    .arg(eco(ruta)));
    d.nombre = ruta;
    return d;
}

QString basePorOmision()
{
    // The generic location honours XDG_DATA_HOME and does not depend on the
    // application's or organisation's name being set.
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(carpeta).filePath(QStringLiteral("ZuviProduccion/produccion.db"));
}

} // namespace zuvi::anfitrion
