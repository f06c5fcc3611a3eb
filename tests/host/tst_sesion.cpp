// The session: where --base points, opening or creating the database, its environment.

#include "host/base/Direccion.h"
#include "host/base/Esquema.h"
#include "host/base/Rutas.h"
#include "host/base/Sesion.h"
#include "host/sql/Sql.h"
#include "runtime/Error.h"
#include "tests/support/BaseDePrueba.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace zuvi;
using namespace zuvi::anfitrion;

namespace {

void abreFalla(const QString &base, const QString &fragmento, Opciones o = {})
{
    o.base = base;
    const QString error = pruebas::errorDe([&] { Sesion::abre(o, false); });
    QVERIFY2(error.contains(fragmento), qPrintable(error.isEmpty() ? "La base se abrió." : error));
}

} // namespace

class TstSesion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leeDestino()
    {
        const char *buenas[][2] = {
            {"mariadb://ana:s3cr%40t@db.local:3307/zuvi", "ana|s3cr@t|db.local|3307|zuvi"},
            {"MariaDB://root@127.0.0.1/prod_1", "root||127.0.0.1|3306|prod_1"}};
        for (const auto &[base, esperado] : buenas) {
            const DestinoBase d = DestinoBase::lee(base);
            const QStringList partes = {d.usuario, d.clave, d.servidor, QString::number(d.puerto),
                                        d.nombre};
            QCOMPARE(partes.join('|'), QString(esperado));
        }
        qputenv("XDG_DATA_HOME", "/tmp/datos"); // no address: a file in the user's data folder
        QCOMPARE(DestinoBase::lee(QString()).ruta, "/tmp/datos/ZuviProduccion/produccion.db");
    }

    void archivoNuevoAmbienteYTraza()
    {
        QTemporaryDir dir;
        Opciones o;
        o.estacion = QStringLiteral("2"); // a station with no row of its own yet
        for (bool demo : {false, true}) {
            o.base = dir.filePath(demo ? "sub/carpeta/demo.db" : "sub/carpeta/vacia.db");
            auto s = Sesion::abre(o, demo);
            QCOMPARE(consulta(s->conexion(), "SELECT COUNT(*) FROM prods")->number(0) > 0, demo);
            QCOMPARE(s->ambiente()->ParametrosEstacion()->number("Almacen"), 1.0); // the default
            ejecuta(s->conexion(), QStringLiteral("DELETE FROM mensajes WHERE numero = 72"));
        }
        // An existing database is opened as it is: nothing is put back.
        o.trazaSql = dir.filePath(QStringLiteral("traza.sql"));
        auto limpia = qScopeGuard([] { ponTraza(QString()); });
        auto s = Sesion::abre(o, true);
        const QStringList sentencias = {
            "SELECT COUNT(*) FROM mensajes WHERE numero = 72",
            "INSERT INTO estaciones (estacion, almacen, lector) VALUES ('2', 3, 1)",
            "UPDATE Op SET ocupado = 1 WHERE Op < 3", "DELETE FROM tabla_que_no_existe"};
        QCOMPARE(consulta(s->conexion(), sentencias.at(0))->number(0), 0.0);
        QCOMPARE(s->ambiente()->EjecutaSQL(sentencias.at(1)).toInt(), 1);
        QCOMPARE(s->ambiente()->EjecutaSQL(sentencias.at(2)).toInt(), 2); // rows affected
        QVERIFY_THROWS_EXCEPTION(Error, s->ambiente()->EjecutaSQL(sentencias.at(3)));
        // The trace holds each statement as it was handed over, the failed one too.
        QFile f(o.trazaSql);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts), sentencias);
        QCOMPARE(s->ambiente()->ParametrosEstacion()->number(QStringLiteral("almacen")), 3.0);
    }

    void baseQueNoAbre()
    {
        QTemporaryDir dir;
        const QString basura = dir.filePath(QStringLiteral("basura.db")); // any file but a base
        QFile f(basura);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096);
        f.close();
        const struct
        {
            const char *base, *fragmento; // @DIR the test's folder
        } casos[] = {
            {"@DIR", "es una carpeta"},
            {"@DIR/basura.db", "el archivo no es una base de datos SQLite"},
            {"@DIR/basura.db/otra.db", "No se puede"},
            {"mariadb://root@127.0.0.1:1/zuvi",
             "No se puede conectar con el servidor MariaDB 127.0.0.1:1: el servidor MariaDB no "
             "acepta la conexión"},
            {"mariadb://root@127.0.0.1:1/", "Falta el nombre de la base de datos"}};
        for (const auto &c : casos)
            abreFalla(QString(c.base).replace("@DIR", dir.path()), QString::fromUtf8(c.fragmento));
        // Malformed: no server, no slashes, bad ports, parameters, a quote in the name.
        for (const char *mala : {"mariadb://", "mariadb:servidor/zuvi", "mariadb://root@h:abc/zuvi",
                                 "sqlite:///tmp/x.db", "mariadb://root@h:70000/zuvi",
                                 "mariadb://root@h/zuvi?ssl=1", "mariadb://root@h/a%60b"})
            abreFalla(mala, QStringLiteral("\"%1\" no es válida").arg(mala));
        QCOMPARE(QFileInfo(basura).size(), 4096); // left as it was
    }

    // Opening refuses, with what to do, every address that would otherwise make a new empty
    // database or open the wrong thing; nothing is created on the way.
    void aperturaRechazada()
    {
        const std::pair<const char *, const char *> casos[] = {
            // @DIR the test's folder
            {"mysql://ana:Secreto99@127.0.0.1/zuvi",
             "\"mysql://ana:***@127.0.0.1/zuvi\" no es válida: no se conoce el tipo"},
            {"@DIR/no/existe.db", "No existe la carpeta"},
            {"@DIR/nueva.db", "No existe la base de datos"},
            {"@DIR/vacia.db", "está vacía"},
            {"@DIR/otra.db", "no tiene las tablas de ZuviProduccion"},
            {"@DIR/futura.db", "versión 99 del esquema"},
            {"@DIR/\x1b[2J.db", "\\x1b[2J.db"}, // escapes shown, not obeyed
        };
        QTemporaryDir dir;
        QFile(dir.filePath("vacia.db")).open(QIODevice::WriteOnly);
        for (const char *sql :
             {"CREATE TABLE otra (x INT)", "CREATE TABLE mensajes (numero INT)"}) {
            const QString nombre = QString(sql).contains("otra") ? "otra.db" : "futura.db";
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", nombre);
            db.setDatabaseName(dir.filePath(nombre));
            QVERIFY(db.open());
            QSqlQuery(db).exec(sql);
            QSqlQuery(db).exec("CREATE TABLE versionbase (clave INT, version INT)");
            QSqlQuery(db).exec("INSERT INTO versionbase VALUES (1, 99)");
            db.close();
        }
        QSqlDatabase::removeDatabase("otra.db");
        QSqlDatabase::removeDatabase("futura.db");
        const QStringList antes =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const auto &[base, fragmento] : casos) {
            Opciones o;
            o.creaSiFalta = false;
            abreFalla(QString(base).replace("@DIR", dir.path()), QString::fromUtf8(fragmento), o);
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
        }
    }

    // The real cause of a failed write, in Spanish: a full disk (the file at its page limit), a
    // read-only file, a locked database, a second statement in one text.
    void causaDelFallo()
    {
        QTemporaryDir dir;
        Opciones o;
        o.base = dir.filePath("base.db");
        auto s = Sesion::abre(o, false);
        QSqlDatabase otra = QSqlDatabase::addDatabase("QSQLITE", "otra");
        auto quita = qScopeGuard([&] {
            otra.close();
            otra = QSqlDatabase();
            QSqlDatabase::removeDatabase("otra");
        });
        auto error = [](const QSqlDatabase &db, const QString &sql) {
            return pruebas::errorDe([&] { ejecuta(db, sql); });
        };
        QVERIFY(error(s->conexion(), "SELECT 1; DELETE FROM op").contains("más de una sentencia"));

        otra.setDatabaseName(o.base);
        otra.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY(otra.open());
        QVERIFY(error(otra, "DELETE FROM op").contains("es de sólo lectura"));
        otra.close();

        otra.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        QVERIFY(otra.open());
        ejecuta(s->conexion(), "BEGIN IMMEDIATE");
        QVERIFY(error(otra, "DELETE FROM op").contains("está bloqueada por otro programa"));
        ejecuta(s->conexion(), "ROLLBACK");

        ejecuta(s->conexion(), "PRAGMA max_page_count = 1"); // no room for one more page
        const QString lleno = error(s->conexion(), "INSERT INTO op (op, observ) VALUES (1, '" +
                                                       QString(8000, 'x') + "')");
        QVERIFY2(lleno.contains("el disco está lleno"), qPrintable(lleno));
    }

    // A path is the bytes given: a name that is not UTF-8 makes and opens that very file.
    void rutaNoUtf8()
    {
        QTemporaryDir dir;
        const QByteArray ruta = QFile::encodeName(dir.path()) + "/base\xff\xfe.db";
        Opciones o;
        o.base = textoDeBytes(ruta);
        Sesion::abre(o, false);
        struct stat datos;
        QCOMPARE(::stat(ruta.constData(), &datos), 0);
        o.creaSiFalta = false;
        auto s = Sesion::abre(o, false);
        QCOMPARE(s->opciones().base, o.base);
        QCOMPARE(muestraRuta(o.base), dir.path() + "/base\\xff\\xfe.db");
        s.reset();
        QCOMPARE(::unlink(ruta.constData()), 0); // QTemporaryDir cannot name it
    }

    // A file the user may not write (checked as an unprivileged user: root writes anything).
    void archivoDeSoloLectura()
    {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (::geteuid() != 0 || setpriv.isEmpty())
            QSKIP("Hace falta correr como root con setpriv para probar como otro usuario.");
        QTemporaryDir dir;
        const auto lee = QFileDevice::ReadOwner | QFileDevice::ReadOther;
        const auto entra = lee | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ExeOther; // others may not write in the folder
        QVERIFY(QFile::setPermissions(dir.path(), entra));
        Opciones o;
        o.base = dir.filePath("base.db");
        Sesion::abre(o, true).reset();
        // The file closed to writes; then the file open but its folder closed.
        const std::pair<QFileDevice::Permissions, const char *> casos[] = {
            {lee,
             "La base de datos \"@/base.db\" es de sólo lectura: el archivo no admite escritura"},
            {lee | QFileDevice::WriteOwner | QFileDevice::WriteOther,
             "La carpeta \"@\" de la base de datos es de sólo lectura"}};
        for (const auto &[permisos, esperado] : casos) {
            QVERIFY(QFile::setPermissions(o.base, permisos));
            QProcess p;
            p.start(setpriv,
                    {"--reuid=65534", "--regid=65534", "--clear-groups",
                     ZUVI_BIN_DIR "/zuvi-produccion", "--base", o.base, "cancela", "1", "--si"});
            QVERIFY(p.waitForFinished(60000));
            const QString dice = p.readAllStandardError();
            QVERIFY2(p.exitCode() == 1 &&
                         dice.contains(QString::fromUtf8(esperado).replace("@", dir.path())),
                     qPrintable(dice));
        }
    }

    void mariadbSinMinusculasSeRechaza()
    {
        if (QStandardPaths::findExecutable("mariadbd", {"/usr/sbin", "/usr/bin"}).isEmpty())
            QSKIP("No está instalado el servidor MariaDB.");
        QTemporaryDir dir;
        const QString sh = QStringLiteral(ZUVI_SOURCE_DIR "/scripts/mariadb-pruebas.sh");
        auto para = qScopeGuard([&] { QProcess::execute("bash", {sh, "stop", dir.path()}); });
        QCOMPARE(QProcess::execute("bash", {sh, "start", dir.path(), "--lower-case-table-names=0"}),
                 0);
        QFile url(dir.filePath(QStringLiteral("url")));
        QVERIFY(url.open(QIODevice::ReadOnly));
        abreFalla(url.readAll().trimmed() + "zuvi", "necesita lower_case_table_names = 1");
    }
};

QTEST_GUILESS_MAIN(TstSesion)
#include "tst_sesion.moc"
