-- IOTA references by ADIF number for the small country data file.
CREATE TABLE islands(dxcc Integer, reference VarChar);
INSERT INTO islands VALUES(29,'AF-999');
INSERT INTO islands VALUES(282,'OC-015');
