#include "host/Anfitrion.h"

#include "host/AmbienteAnfitrion.h"
#include "host/Esquema.h"
#include "host/Sql.h"
#include "runtime/Error.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>

namespace zuvi::anfitrion {

namespace {

const QLatin1String kEsquemaMariaDB("mariadb:");

QString textoError(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t.isEmpty() ? QStringLiteral("error desconocido") : t;
}

[[noreturn]] void urlMala(const QString &base, const QString &motivo)
{
    throw Error(QStringLiteral("La dirección de la base de datos \"%1\" no es válida: %2. "
                               "Use mariadb://usuario:clave@servidor:puerto/nombre o la ruta de "
                               "un archivo SQLite.")
                    .arg(base, motivo));
}

QString nuevoNombreConexion()
{
    static QAtomicInt contador;
    return QStringLiteral("zuvi-sesion-%1").arg(contador.fetchAndAddRelaxed(1) + 1);
}

// Runs a set-up statement of the connection itself (not one the component
// handed over), so it stays out of the trace.
QSqlQuery preparaConexion(const QSqlDatabase &db, const QString &sql, const QString &queHace)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw Error(QStringLiteral("%1: %2").arg(queHace, textoError(q.lastError())));
    return q;
}

QString driverMariaDB()
{
    for (const char *d : {"QMYSQL", "QMARIADB"})
        if (QSqlDatabase::isDriverAvailable(QLatin1String(d)))
            return QLatin1String(d);
    throw Error(QStringLiteral("No está instalado el controlador de MariaDB para Qt (QMYSQL); "
                               "instale el paquete libqt6sql6-mysql."));
}

} // namespace

DestinoBase DestinoBase::lee(const QString &base)
{
    DestinoBase d;
    const QString texto = base.trimmed();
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
        urlMala(base, url.errorString());
    if (url.host().isEmpty())
        urlMala(base, QStringLiteral("falta el servidor"));
    if (url.hasQuery() || url.hasFragment())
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
                    .arg(ruta));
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

struct Sesion::Datos
{
    Opciones opciones;
    Motor motor = Motor::SQLite;
    QString nombreConexion;
    QSqlDatabase db;
    std::unique_ptr<AmbienteAnfitrion> ambiente;
};

Sesion::Sesion() : d(std::make_unique<Datos>()) {}

Sesion::~Sesion()
{
    d->ambiente.reset();
    olvidaSentencias(d->db);
    if (d->db.isValid())
        d->db.close();
    d->db = QSqlDatabase();
    if (!d->nombreConexion.isEmpty())
        QSqlDatabase::removeDatabase(d->nombreConexion);
}

QSqlDatabase Sesion::conexion() const
{
    return d->db;
}
zuvi::Ambiente *Sesion::ambiente() const
{
    return d->ambiente.get();
}
Motor Sesion::motor() const
{
    return d->motor;
}
const Opciones &Sesion::opciones() const
{
    return d->opciones;
}

void Sesion::creaBase(bool demo)
{
    // The rows go in one transaction: all or nothing, and one disk sync
    // instead of one per row. MariaDB commits each CREATE TABLE by itself, so
    // there the tables come first.
    if (d->motor == Motor::MariaDB)
        creaEsquema(d->db, d->motor);
    const bool transaccion = d->db.transaction();
    try {
        if (d->motor == Motor::SQLite)
            creaEsquema(d->db, d->motor);
        insertaFilasBase(d->db, d->motor);
        if (demo)
            insertaDemo(d->db, d->motor);
    } catch (...) {
        if (transaccion)
            d->db.rollback();
        throw;
    }
    if (transaccion && !d->db.commit())
        throw Error(QStringLiteral("No se pudo guardar la estructura de la base de datos: %1.")
                        .arg(textoError(d->db.lastError())));
}

std::unique_ptr<Sesion> Sesion::abre(const Opciones &opciones, bool demo)
{
    const DestinoBase destino = DestinoBase::lee(opciones.base);
    if (!opciones.trazaSql.isEmpty())
        ponTraza(opciones.trazaSql);

    std::unique_ptr<Sesion> s(new Sesion);
    s->d->opciones = opciones;
    s->d->motor = destino.motor;
    s->d->nombreConexion = nuevoNombreConexion();
    bool nueva = false;

    if (destino.motor == Motor::SQLite) {
        const QFileInfo archivo(destino.ruta);
        const QString ruta = archivo.absoluteFilePath();
        s->d->opciones.base = ruta;
        if (archivo.isDir())
            throw Error(QStringLiteral("No se puede abrir la base de datos \"%1\": es una carpeta, "
                                       "no un archivo.")
                            .arg(ruta));
        if (!archivo.exists() && !QDir().mkpath(archivo.absolutePath()))
            throw Error(QStringLiteral("No se puede crear la carpeta \"%1\" para la base de datos.")
                            .arg(archivo.absolutePath()));
        s->d->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s->d->nombreConexion);
        s->d->db.setDatabaseName(ruta);
        s->d->db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!s->d->db.open())
            throw Error(QStringLiteral("No se puede abrir la base de datos \"%1\": %2.")
                            .arg(ruta, textoError(s->d->db.lastError())));
        try {
            // Reading the journal mode is the first real access: a file that
            // is not a database fails here.
            preparaConexion(s->d->db, QStringLiteral("PRAGMA journal_mode=WAL"),
                            QStringLiteral("no se pudo leer"));
        } catch (const Error &e) {
            throw Error(
                QStringLiteral("No se puede abrir la base de datos \"%1\": el archivo no es "
                               "una base de datos SQLite válida o no se puede leer (%2).")
                    .arg(ruta, e.description()));
        }
    } else {
        if (destino.nombre.isEmpty())
            throw Error(QStringLiteral("Falta el nombre de la base de datos en \"%1\": escriba "
                                       "mariadb://usuario:clave@servidor:puerto/nombre.")
                            .arg(opciones.base));
        QSqlDatabase &db = s->d->db;
        db = QSqlDatabase::addDatabase(driverMariaDB(), s->d->nombreConexion);
        db.setHostName(destino.servidor);
        db.setPort(destino.puerto);
        db.setUserName(destino.usuario);
        db.setPassword(destino.clave);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
        const QString servidor = QStringLiteral("%1:%2").arg(destino.servidor).arg(destino.puerto);
        if (!db.open())
            throw Error(QStringLiteral("No se puede conectar con el servidor MariaDB %1: %2.")
                            .arg(servidor, textoError(db.lastError())));
        QSqlQuery q = preparaConexion(db, QStringLiteral("SELECT @@lower_case_table_names"),
                                      QStringLiteral("No se pudo consultar el servidor MariaDB"));
        const QString lctn = q.next() ? q.value(0).toString() : QStringLiteral("?");
        if (lctn != QLatin1String("1"))
            throw Error(QStringLiteral(
                            "El servidor MariaDB %1 tiene lower_case_table_names = %2. "
                            "ZuviProduccion necesita lower_case_table_names = 1 porque el módulo "
                            "escribe algunos nombres de tabla con mayúsculas. Ponga "
                            "lower_case_table_names=1 en la sección [mysqld] de la "
                            "configuración del servidor y vuelva a crear su directorio de datos.")
                            .arg(servidor, lctn));
        QSqlQuery existe(db);
        existe.prepare(QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
        existe.addBindValue(destino.nombre);
        if (!existe.exec() || !existe.next())
            throw Error(QStringLiteral("No se pudo consultar el servidor MariaDB %1: %2.")
                            .arg(servidor, textoError(existe.lastError())));
        if (existe.value(0).toInt() == 0) {
            preparaConexion(
                db,
                QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4")
                    .arg(destino.nombre),
                QStringLiteral("No se pudo crear la base de datos \"%1\"").arg(destino.nombre));
            nueva = true;
        }
        existe = QSqlQuery();
        q = QSqlQuery();
        db.close();
        db.setDatabaseName(destino.nombre);
        if (!db.open())
            throw Error(QStringLiteral("No se puede abrir la base de datos \"%1\" en %2: %3.")
                            .arg(destino.nombre, servidor, textoError(db.lastError())));
        // The module's statements come from a lenient server: an empty text
        // where a number goes reads as 0 instead of failing.
        preparaConexion(db, QStringLiteral("SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'"),
                        QStringLiteral("No se pudo preparar la sesión de MariaDB"));
    }

    const QStringList tablas = s->d->db.tables();
    if (nueva || !tablas.contains(QStringLiteral("mensajes"), Qt::CaseInsensitive))
        s->creaBase(demo);

    s->d->ambiente = std::make_unique<AmbienteAnfitrion>(s->d->db, s->d->opciones, s->d->motor);
    return s;
}

} // namespace zuvi::anfitrion
