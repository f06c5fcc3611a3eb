#include "host/base/Sesion.h"

#include "host/base/Actualizacion.h"
#include "host/base/Demo.h"
#include "host/base/Esquema.h"
#include "host/base/Rutas.h"
#include "host/servicios/AmbienteAnfitrion.h"
#include "host/sql/CausaError.h"
#include "host/sql/Reconexion.h"
#include "host/sql/Sql.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvi::anfitrion {

namespace {

QString textoError(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return causaDeFallo(t, e.nativeErrorCode().toInt());
}

bool existe(const QByteArray &ruta, struct stat *datos = nullptr)
{
    struct stat propio;
    return ::stat(ruta.constData(), datos ? datos : &propio) == 0;
}

bool esCarpeta(const QByteArray &ruta)
{
    struct stat datos;
    return existe(ruta, &datos) && S_ISDIR(datos.st_mode);
}

// The absolute form of a path, as bytes: a relative one is taken from the
// current folder, ".." and "." kept for the system to resolve.
QByteArray rutaAbsoluta(const QByteArray &ruta)
{
    if (ruta.startsWith('/'))
        return ruta;
    QByteArray actual(4096, '\0');
    if (!::getcwd(actual.data(), size_t(actual.size())))
        throw Error(QStringLiteral("No se puede saber la carpeta actual para ubicar la base de "
                                   "datos \"%1\".")
                        .arg(muestraRuta(textoDeBytes(ruta))));
    actual.truncate(qsizetype(qstrlen(actual.constData())));
    return actual + '/' + ruta;
}

QByteArray carpetaDe(const QByteArray &ruta)
{
    const qsizetype barra = ruta.lastIndexOf('/');
    return barra <= 0 ? QByteArray("/") : ruta.left(barra);
}

// Makes the folders of a path, as bytes, private to their owner: they hold
// the database of one person.
bool creaCarpetas(const QByteArray &carpeta)
{
    if (esCarpeta(carpeta))
        return true;
    const QByteArray padre = carpetaDe(carpeta);
    if (padre != carpeta && !creaCarpetas(padre))
        return false;
    return ::mkdir(carpeta.constData(), 0700) == 0 || esCarpeta(carpeta);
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

QString usuarioDelSistema()
{
    const struct passwd *p = ::getpwuid(::getuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : qEnvironmentVariable("USER");
}

// The explanation the statement path asks first: one of the schema's checks,
// or the server refusing a right.
QString explicaFallo(const QString &texto)
{
    const QString restriccion = causaDeRestriccion(texto);
    return restriccion.isEmpty() ? causaDePermiso(texto) : restriccion;
}

// Signs in to the server: the account of the address, of --usuario or of the
// option file, else the system's user; the password of the address or of the
// option file, else none at first. A refused sign-in asks again through
// pideEntrada; every third refusal in a row waits before the next try.
void entra(QSqlDatabase &db, const DestinoBase &destino, const Opciones &opciones,
           const QString &servidor)
{
    const OpcionesCliente cliente = leeOpcionesCliente(destino.opciones);
    QString cuenta = !destino.usuario.isEmpty()   ? destino.usuario
                     : opciones.usuarioDado       ? opciones.usuario
                     : !cliente.usuario.isEmpty() ? cliente.usuario
                                                  : usuarioDelSistema();
    QString clave = !destino.clave.isEmpty() ? destino.clave : cliente.clave;
    int rechazos = 0;
    // The first try without a password the person gave is no mistake of theirs.
    bool claveDada = !destino.clave.isEmpty() || cliente.hayClave;
    for (;;) {
        db.setUserName(cuenta);
        db.setPassword(clave);
        if (db.open())
            return;
        const QSqlError e = db.lastError();
        db.setPassword(QString());
        if (e.nativeErrorCode().toInt() != 1045 || !opciones.pideEntrada)
            throw Error(QStringLiteral("No se puede conectar con el servidor MariaDB %1: %2.")
                            .arg(servidor, textoError(e)));
        QString motivo;
        if (claveDada) {
            motivo = QStringLiteral("El servidor MariaDB %1 rechazó la cuenta \"%2\" o su clave.")
                         .arg(servidor, eco(cuenta));
            if (++rechazos % 3 == 0)
                QThread::sleep(3);
        }
        clave.clear();
        claveDada = true;
        if (!opciones.pideEntrada(cuenta, clave, motivo))
            throw Error(QStringLiteral("No se entró al servidor MariaDB %1: %2.")
                            .arg(servidor, textoError(e)));
    }
}

} // namespace

struct Sesion::Datos
{
    Opciones opciones;
    Motor motor = Motor::SQLite;
    QString nombreConexion;
    QSqlDatabase db;
    std::unique_ptr<AmbienteAnfitrion> ambiente;
    bool creadaAlAbrir = false;
    Rol rol = Rol::Admin;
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

Rol Sesion::rol() const
{
    return d->rol;
}

bool Sesion::creadaAlAbrir() const
{
    return d->creadaAlAbrir;
}

void Sesion::creaBase(bool demo)
{
    // The rows go in one transaction: all or nothing, and one disk sync
    // instead of one per row. MariaDB commits each CREATE TABLE by itself, so
    // there the tables come first.
    if (d->motor == Motor::MariaDB) {
        creaEsquema(d->db, d->motor);
        creaRoles(d->db);
    }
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

namespace {

// Opens the SQLite file at a path given as bytes. Only crear lets a file (and
// its folders) that does not exist be made.
void abreSQLite(QSqlDatabase &db, const QString &ruta, bool crear, bool &nueva)
{
    const QByteArray bytes = rutaAbsoluta(bytesDeTexto(ruta));
    const QString visible = muestraRuta(textoDeBytes(bytes));
    const QByteArray carpeta = carpetaDe(bytes);
    const QString carpetaVisible = muestraRuta(textoDeBytes(carpeta));
    if (esCarpeta(bytes))
        throw Error(QStringLiteral("No se puede abrir la base de datos \"%1\": es una carpeta, "
                                   "no un archivo.")
                        .arg(visible));
    if (!existe(bytes)) {
        if (!crear) {
            if (!esCarpeta(carpeta))
                throw Error(QStringLiteral("No existe la carpeta \"%1\" de la base de datos "
                                           "\"%2\". Revise la ruta, o cree una base nueva con la "
                                           "orden crea-base.")
                                .arg(carpetaVisible, visible));
            throw Error(QStringLiteral("No existe la base de datos \"%1\". Revise la ruta, o cree "
                                       "una base nueva con la orden crea-base.")
                            .arg(visible));
        }
        if (!creaCarpetas(carpeta))
            throw Error(QStringLiteral("No se puede crear la carpeta \"%1\" para la base de datos: "
                                       "%2.")
                            .arg(carpetaVisible, QString::fromLocal8Bit(strerror(errno))));
        // Made empty and private before the engine opens it: on one machine
        // the file's permissions are what keeps others out.
        const int archivo = ::open(bytes.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (archivo < 0 && errno != EEXIST)
            throw Error(QStringLiteral("No se puede crear la base de datos \"%1\": %2.")
                            .arg(visible, QString::fromLocal8Bit(strerror(errno))));
        if (archivo >= 0)
            ::close(archivo);
        nueva = true;
    }
    // The file and its folder must take writes: the folder holds the journal.
    if (!nueva && ::access(bytes.constData(), W_OK) != 0)
        throw Error(QStringLiteral("La base de datos \"%1\" es de sólo lectura: el archivo no "
                                   "admite escritura. Pida permiso de escritura o use una copia.")
                        .arg(visible));
    if (::access(carpeta.constData(), W_OK) != 0)
        throw Error(QStringLiteral("La carpeta \"%1\" de la base de datos es de sólo lectura: "
                                   "ahí se escribe el diario de la base. Pida permiso de escritura "
                                   "o use una copia en otra carpeta.")
                        .arg(carpetaVisible));
    // A URI file name carries the bytes as they are, percent-encoded.
    db.setDatabaseName(QStringLiteral("file:") + QString::fromLatin1(bytes.toPercentEncoding("/")));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_URI"));
    if (!db.open())
        throw Error(QStringLiteral("No se puede abrir la base de datos \"%1\": %2.")
                        .arg(visible, textoError(db.lastError())));
    // The first real access: a file that is not a database fails here. It
    // only reads, so a file that is refused is left as it was.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
        throw Error(QStringLiteral("No se puede abrir la base de datos \"%1\": %2.")
                        .arg(visible, textoError(q.lastError())));
}

void exigeLargo(const QString &valor, const QString &tabla, const QString &columna,
                const QString &opcion)
{
    const int largo = largoColumna(tabla, columna);
    if (largo > 0 && valor.size() > largo)
        throw Error(QStringLiteral("El valor de %1 \"%2\" tiene %3 caracteres; la base de datos "
                                   "admite a lo más %4.")
                        .arg(opcion, eco(valor))
                        .arg(valor.size())
                        .arg(largo));
}

} // namespace

std::unique_ptr<Sesion> Sesion::abre(const Opciones &opciones, bool demo)
{
    // The statement path says a refusal by one of the schema's checks in
    // the schema's words.
    ponExplicaRestriccion(explicaFallo);
    const DestinoBase destino = DestinoBase::lee(opciones.base);
    exigeLargo(opciones.usuario, QStringLiteral("op"), QStringLiteral("usuario"),
               QStringLiteral("--usuario"));
    exigeLargo(opciones.estacion, QStringLiteral("estaciones"), QStringLiteral("estacion"),
               QStringLiteral("--estacion"));
    if (!opciones.trazaSql.isEmpty())
        ponTraza(opciones.trazaSql);

    std::unique_ptr<Sesion> s(new Sesion);
    s->d->opciones = opciones;
    s->d->motor = destino.motor;
    s->d->nombreConexion = nuevoNombreConexion();
    bool nueva = false;
    QString nombreVisible;

    if (destino.motor == Motor::SQLite) {
        s->d->opciones.base = textoDeBytes(rutaAbsoluta(bytesDeTexto(destino.ruta)));
        nombreVisible = muestraRuta(s->d->opciones.base);
        s->d->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s->d->nombreConexion);
        abreSQLite(s->d->db, destino.ruta, opciones.creaSiFalta, nueva);
    } else {
        if (destino.nombre.isEmpty())
            throw Error(QStringLiteral("Falta el nombre de la base de datos en \"%1\": escriba "
                                       "mariadb://usuario:clave@servidor:puerto/nombre.")
                            .arg(muestraBase(opciones.base)));
        nombreVisible = destino.nombre;
        QSqlDatabase &db = s->d->db;
        db = QSqlDatabase::addDatabase(driverMariaDB(), s->d->nombreConexion);
        db.setHostName(destino.servidor);
        db.setPort(destino.puerto);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
        const QString servidor =
            QStringLiteral("%1:%2").arg(eco(destino.servidor)).arg(destino.puerto);
        entra(db, destino, opciones, servidor);
        const Identidad id = activaRol(db);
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
        QSqlQuery hay(db);
        hay.prepare(QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
        hay.addBindValue(destino.nombre);
        if (!hay.exec() || !hay.next())
            throw Error(QStringLiteral("No se pudo consultar el servidor MariaDB %1: %2.")
                            .arg(servidor, textoError(hay.lastError())));
        if (hay.value(0).toInt() == 0) {
            if (!opciones.creaSiFalta)
                throw Error(QStringLiteral("No existe la base de datos \"%1\" en el servidor "
                                           "MariaDB %2. Revise el nombre, o cree una base nueva "
                                           "con la orden crea-base.")
                                .arg(destino.nombre, servidor));
            preparaConexion(
                db,
                QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4")
                    .arg(destino.nombre),
                QStringLiteral("No se pudo crear la base de datos \"%1\"").arg(destino.nombre));
            nueva = true;
        }
        hay = QSqlQuery();
        q = QSqlQuery();
        // The same connection, so the role made active stays: the rights to
        // the database may come from it alone.
        db.setDatabaseName(destino.nombre);
        preparaConexion(db, QStringLiteral("USE `%1`").arg(destino.nombre),
                        QStringLiteral("No se puede abrir la base de datos \"%1\" en %2")
                            .arg(destino.nombre, servidor));
        // The module's statements come from a lenient server: an empty text
        // where a number goes reads as 0 instead of failing. A backslash
        // between quotes is a backslash, as on SQLite.
        preparaConexion(db, kModoSesionMariaDB,
                        QStringLiteral("No se pudo preparar la sesión de MariaDB"));
        // Who saves is the account the server let in, not a name typed.
        s->d->opciones.usuario = id.cuenta;
        s->d->rol = id.rol;
    }

    const int version = versionDe(s->d->db);
    const auto modoDiario = [&] {
        if (s->d->motor == Motor::SQLite)
            preparaConexion(
                s->d->db, QStringLiteral("PRAGMA journal_mode=WAL"),
                QStringLiteral("No se puede abrir la base de datos \"%1\"").arg(nombreVisible));
    };
    if (version == 0) {
        if (!s->d->db.tables().isEmpty())
            throw Error(QStringLiteral("La base de datos \"%1\" no tiene las tablas de "
                                       "ZuviProduccion: es otra base de datos. Revise la ruta, o "
                                       "cree una base nueva con la orden crea-base en otro lugar.")
                            .arg(nombreVisible));
        if (!nueva && !opciones.creaSiFalta)
            throw Error(QStringLiteral("La base de datos \"%1\" está vacía. Cree su estructura con "
                                       "la orden crea-base.")
                            .arg(nombreVisible));
        modoDiario();
        s->creaBase(demo);
        s->d->creadaAlAbrir = true;
    } else {
        modoDiario();
        try {
            actualizaEsquema(s->d->db, s->d->motor);
        } catch (const Error &e) {
            throw Error(QStringLiteral("No se pudo poner al día la base de datos \"%1\": %2")
                            .arg(nombreVisible, e.description()));
        }
    }

    s->d->ambiente = std::make_unique<AmbienteAnfitrion>(s->d->db, s->d->opciones, s->d->motor);
    return s;
}

} // namespace zuvi::anfitrion
