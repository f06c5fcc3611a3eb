// The session: where --base points, opening or creating the database, its environment.

#include "host/Anfitrion.h"
#include "host/Sql.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Error.h"
#include "tests/support/BaseDePrueba.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace zuvi;
using namespace zuvi::anfitrion;

namespace {

// The description of the Error f throws, or a failure text when none.
template <typename F> QString errorDe(F &&f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.description();
    }
    return QStringLiteral("<no hubo error>");
}

int entero(const Sesion &s, const QString &sql)
{
    QSqlQuery q = ejecuta(s.conexion(), sql);
    return q.next() ? q.value(0).toInt() : -1;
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
        // No address: a file in the user's data folder.
        const QByteArray antes = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", "/tmp/datos");
        QCOMPARE(DestinoBase::lee(QString()).ruta,
                 QStringLiteral("/tmp/datos/ZuviProduccion/produccion.db"));
        qputenv("XDG_DATA_HOME", antes);
    }

    void archivoNuevoAmbienteYTraza()
    {
        QTemporaryDir dir;
        Opciones o;
        o.estacion = QStringLiteral("2"); // a station with no row of its own yet
        for (bool demo : {false, true}) {
            o.base = dir.filePath(demo ? "sub/carpeta/demo.db" : "sub/carpeta/vacia.db");
            auto s = Sesion::abre(o, demo);
            QCOMPARE(entero(*s, "SELECT COUNT(*) FROM prods") > 0, demo);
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
        QCOMPARE(entero(*s, sentencias.at(0)), 0);
        Ambiente *amb = s->ambiente();
        QCOMPARE(amb->EjecutaSQL(sentencias.at(1)).toInt(), 1);
        QCOMPARE(amb->EjecutaSQL(sentencias.at(2)).toInt(), 2); // rows affected
        QVERIFY_THROWS_EXCEPTION(Error, amb->EjecutaSQL(sentencias.at(3)));
        // The trace holds each statement as it was handed over, the failed one too.
        QFile f(o.trazaSql);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts), sentencias);
        QCOMPARE(amb->ParametrosEstacion()->number(QStringLiteral("almacen")), 3.0);

        registraClasesAnfitrion(); // the component creates the services by class name
        for (const char *clase : {"AccesoDatos", "ConstructorSql", "ControlProcesos"})
            QVERIFY2(ClassRegistry::instance().contains(QLatin1String(clase)), clase);
    }

    // A database that cannot be opened, or an address that cannot be read.
    void baseQueNoAbre_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("fragmento");
        const char *casos[][3] = {
            {"carpeta", "@DIR", "es una carpeta"},
            {"no es base", "@DIR/basura.db", "no es una base de datos SQLite válida"},
            {"bajo un archivo", "@DIR/basura.db/otra.db", "No se puede"},
            {"servidor ausente", "mariadb://root@127.0.0.1:1/zuvi",
             "No se puede conectar con el servidor MariaDB 127.0.0.1:1"},
            {"sin nombre", "mariadb://root@127.0.0.1:1/", "Falta el nombre de la base de datos"},
            {"sin servidor", "mariadb://", "\"@BASE\" no es válida"},
            {"sin barras", "mariadb:servidor/zuvi", "\"@BASE\" no es válida"},
            {"puerto con letras", "mariadb://root@h:abc/zuvi", "\"@BASE\" no es válida"},
            {"puerto grande", "mariadb://root@h:70000/zuvi", "\"@BASE\" no es válida"},
            {"parámetros", "mariadb://root@h/zuvi?ssl=1", "\"@BASE\" no es válida"},
            {"nombre con comilla", "mariadb://root@h/a%60b", "\"@BASE\" no es válida"}};
        for (const auto &[nombre, base, fragmento] : casos)
            QTest::newRow(nombre) << QString(base)
                                  << QString::fromUtf8(fragmento).replace("@BASE", base);
    }
    void baseQueNoAbre()
    {
        QFETCH(QString, base);
        QFETCH(QString, fragmento);
        QTemporaryDir dir;
        QFile basura(dir.filePath(QStringLiteral("basura.db")));
        QVERIFY(basura.open(QIODevice::WriteOnly) && basura.write(QByteArray(4096, 'x')) == 4096);
        basura.close();
        Opciones o;
        o.base = QString(base).replace(QStringLiteral("@DIR"), dir.path());
        const QString texto = errorDe([&] { Sesion::abre(o, false); });
        QVERIFY2(texto.contains(fragmento), qPrintable(texto));
        QCOMPARE(QFileInfo(basura.fileName()).size(), 4096); // the garbage is left as it was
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
        Opciones o;
        o.base = QString::fromUtf8(url.readAll()).trimmed() + QStringLiteral("zuvi");
        const QString texto = errorDe([&] { Sesion::abre(o, false); });
        QVERIFY2(texto.contains(QStringLiteral("necesita lower_case_table_names = 1")),
                 qPrintable(texto));
    }
};

QTEST_GUILESS_MAIN(TstSesion)
#include "tst_sesion.moc"
