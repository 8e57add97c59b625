-- A log file of schema version 6, as the program of that version left it.
-- Rows exercise the migration rules: IOTA and county notes, Base64 passwords (one broken
-- into lines), missing prefixes, an unknown country key (ZZZ) and the unknown-country key ##.
CREATE TABLE logbook(id Integer, date VarChar, time VarChar, callsign VarChar, band VarChar, qrg VarChar, mode VarChar, rsttx VarChar, rstrx VarChar, qsl VarChar, lotwqsl VarChar, eqsl VarChar, dxcc VarChar, cq VarChar, itu VarChar, cnt VarChar, state VarChar, note VarChar, locator VarChar, manager VarChar, qslindate date, qsloutdate date,  datetime Timestamp, iota varchar, satname varchar, satmode varchar, satrxband varchar, power varchar, dxccadif integer, PRIMARY KEY(id));
INSERT INTO logbook VALUES(1,'01-03-2005','1000','EA8XX','20m','14025','CW','599','579','X','N','W','EA8',33,36,'AF','','IOTA: AF-004 via XY','','EA8ZZ','2005-04-01',NULL,'2005-03-01 10:00:00','','','','','100',29);
INSERT INTO logbook VALUES(2,'02-03-2005','1130','DL2XYZ','40m','7010','CW','599','579','N','X','W','DL',14,28,'EU','','Island Iota EU-005','','','2005-04-01',NULL,'2005-03-02 11:30:00',NULL,'','','','100',230);
INSERT INTO logbook VALUES(3,'03-03-2005','2215','W1AW','80m','3520','SSB','599','579','R','N','W','K',05,08,'NA','MA','Worked at home county: MA,Essex, good signal','','','2005-04-01',NULL,'2005-03-03 22:15:00','','','','','100',291);
INSERT INTO logbook VALUES(4,'04-03-2005','0600','VK9XX','15m','21010','RTTY','599','579','N','N','W','ZZZ',29,54,'OC','','iota EU 05 no hyphen here','','','2005-04-01',NULL,'2005-03-04 06:00:00',NULL,'','','','100',NULL);
INSERT INTO logbook VALUES(5,'05-03-2005','0700','T2AA','10m','28010','CW','599','579','N','N','W','##',00,00,'','','iota: XX-12A not a reference; County:Kings','','','2005-04-01',NULL,'2005-03-05 07:00:00','','','','','100',0);
CREATE INDEX iotaidx ON logbook(iota);
CREATE INDEX StateIdx ON logbook(state);
CREATE INDEX DXCCIdx ON logbook(dxcc);
CREATE INDEX DateIdx ON logbook(datetime);
CREATE TABLE data(id Integer, callsign VarChar, name VarChar, data Blob, type VarChar, datetime date, PRIMARY KEY(id));
CREATE INDEX Call2Idx ON data(callsign);
CREATE INDEX CallIdx ON logbook(callsign);
CREATE TABLE prefs(entry VarChar, value VarChar, PRIMARY KEY(entry));
INSERT INTO prefs VALUES('appname','Talvor2008');
INSERT INTO prefs VALUES('dbversion','6');
INSERT INTO prefs VALUES('mycall','DL1ABC');
INSERT INTO prefs VALUES('myname','Hans');
INSERT INTO prefs VALUES('mylocator','JO31AB');
INSERT INTO prefs VALUES('lotwuser','dl1abc');
INSERT INTO prefs VALUES('lotwpassword','bG90dy1TZWNyZXQhMQ==');
INSERT INTO prefs VALUES('eqslpassword','ZXFzbCBww6Rzcw==');
INSERT INTO prefs VALUES('ClublogPassword','Y2x1YiNsb2c=');
INSERT INTO prefs VALUES('LoTWSigningPW','YS12ZXJ5LWxvbmctc2lnbmluZy1wYXNzd29yZC10aGF0LXNwYW5zLW1vcmUtdGhhbi1maWZ0eS1z' || char(13) || char(10) || 'ZXZlbi1ieXRlcy14eXo=');
CREATE TABLE dxlist(dxcc VarChar, info VarChar, dxccadif integer, PRIMARY KEY(dxcc));
INSERT INTO dxlist VALUES('EA8','WWW ............................................',29);
INSERT INTO dxlist VALUES('DL','WWW ............................................',230);
INSERT INTO dxlist VALUES('K','WWW ............................................',291);
INSERT INTO dxlist VALUES('ZZZ','WWW ............................................',NULL);
INSERT INTO dxlist VALUES('##','WWW ............................................',0);
