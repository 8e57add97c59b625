-- A small country data file: the entities the migration fixtures use (ZZZ is deliberately absent).
CREATE TABLE dxcc(dxcc VarChar, cntry VarChar, cnt VarChar, itu Integer, zone Integer, adif Integer, locator VarChar);
INSERT INTO dxcc VALUES('EA8','Canary Islands','AF',36,33,29,'IL18');
INSERT INTO dxcc VALUES('DL','Germany','EU',28,14,230,'JO51');
INSERT INTO dxcc VALUES('K','United States','NA',8,5,291,'FN31');
INSERT INTO dxcc VALUES('T2','Tuvalu','OC',65,31,282,'RH91');
CREATE TABLE prefix(prefix VarChar, DXCC VarChar, fromdate VarChar, todate VarChar);
INSERT INTO prefix VALUES('EA8','EA8','1900-01-01','2099-12-31');
INSERT INTO prefix VALUES('DL','DL','1900-01-01','2099-12-31');
INSERT INTO prefix VALUES('W','K','1900-01-01','2099-12-31');
INSERT INTO prefix VALUES('T2','T2','1900-01-01','2099-12-31');
CREATE TABLE fullcalls(prefix VarChar, DXCC VarChar, fromdate VarChar, todate VarChar);
