-- The partners' starting data: what a fresh test installation of the work center holds.
-- Texts are UTF-8 here; the partners answer them in the database code page (setting
-- DatabaseCodePage). Message templates take their parameters as %s, in order.

CREATE TABLE settings (
  name  TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

CREATE TABLE messages (
  type     TEXT NOT NULL,
  id       TEXT NOT NULL,
  template TEXT NOT NULL,
  PRIMARY KEY (type, id)
);

CREATE TABLE databases (
  database_id TEXT PRIMARY KEY COLLATE NOCASE,
  system      TEXT NOT NULL,
  version     TEXT NOT NULL,
  name        TEXT NOT NULL
);

CREATE TABLE sysinfo (
  company_id TEXT NOT NULL COLLATE NOCASE,
  seq        INTEGER NOT NULL,
  name       TEXT NOT NULL,
  value      TEXT NOT NULL,
  PRIMARY KEY (company_id, name)
);

-- The program master: name, subsystem, report kind, server class, keep-screen default.
CREATE TABLE programs (
  program_id   TEXT PRIMARY KEY COLLATE NOCASE,
  name         TEXT NOT NULL,
  subsystem    TEXT NOT NULL,
  kind         TEXT NOT NULL,
  server_class TEXT NOT NULL,
  keep_frame   TEXT NOT NULL
);

-- A program's report settings: default note and sign-off codes with their lines, whether
-- the user may change them, and the print switches.
CREATE TABLE report_settings (
  program_id       TEXT PRIMARY KEY COLLATE NOCASE,
  note_code        TEXT NOT NULL,
  note_changeable  TEXT NOT NULL,
  note_name        TEXT NOT NULL,
  note1            TEXT NOT NULL,
  note2            TEXT NOT NULL,
  note3            TEXT NOT NULL,
  sign_code        TEXT NOT NULL,
  sign_changeable  TEXT NOT NULL,
  sign_name        TEXT NOT NULL,
  sign1            TEXT NOT NULL,
  sign2            TEXT NOT NULL,
  sign3            TEXT NOT NULL,
  reserved12       TEXT NOT NULL DEFAULT '',
  reserved13       TEXT NOT NULL DEFAULT '',
  reserved14       TEXT NOT NULL DEFAULT '',
  note_every_page  TEXT NOT NULL,
  sign_every_page  TEXT NOT NULL,
  print_conditions TEXT NOT NULL,
  print_user       TEXT NOT NULL
);

-- Note codes (kind 1) and sign-off codes (kind 2) share one table.
CREATE TABLE note_sign_codes (
  kind  TEXT NOT NULL,
  code  TEXT NOT NULL,
  name  TEXT NOT NULL,
  line1 TEXT NOT NULL,
  line2 TEXT NOT NULL,
  line3 TEXT NOT NULL,
  PRIMARY KEY (kind, code)
);

-- The item master. kind: M main item, P part or material.
CREATE TABLE items (
  item_no TEXT PRIMARY KEY COLLATE NOCASE,
  name    TEXT NOT NULL,
  detail  TEXT NOT NULL,
  unit    TEXT NOT NULL,
  bonded  TEXT NOT NULL,
  kind    TEXT NOT NULL
);

-- User rights per database, user and program ('*' stands for every program).
CREATE TABLE user_powers (
  database_id TEXT NOT NULL COLLATE NOCASE,
  user_id     TEXT NOT NULL COLLATE NOCASE,
  program_id  TEXT NOT NULL COLLATE NOCASE,
  group_id    TEXT NOT NULL,
  flag2       TEXT NOT NULL,
  flag3       TEXT NOT NULL,
  mask        TEXT NOT NULL,
  item5       TEXT NOT NULL,
  item6       TEXT NOT NULL,
  text2       TEXT NOT NULL,
  text3       TEXT NOT NULL,
  PRIMARY KEY (database_id, user_id, program_id)
);

-- Saved condition sets; entries are the stored set as typed JSON.
CREATE TABLE condition_sets (
  company_id  TEXT NOT NULL,
  program_id  TEXT NOT NULL,
  owner       TEXT NOT NULL,
  code        TEXT NOT NULL,
  name        TEXT NOT NULL,
  shared      TEXT NOT NULL,
  database_id TEXT NOT NULL,
  entries     TEXT NOT NULL,
  saved_at    TEXT NOT NULL,
  PRIMARY KEY (company_id, program_id, owner, code)
);

-- Every submitted report request. AUTOINCREMENT keeps job numbers increasing even when
-- rows are removed; job_number is the job's text, written in the same transaction.
CREATE TABLE requests (
  job_no       INTEGER PRIMARY KEY AUTOINCREMENT,
  job_number   TEXT UNIQUE,
  program_id   TEXT NOT NULL,
  company_id   TEXT NOT NULL,
  user_id      TEXT NOT NULL,
  database_id  TEXT NOT NULL,
  submitted_at TEXT NOT NULL,
  record       TEXT NOT NULL
);

CREATE TABLE help_calls (
  seq       INTEGER PRIMARY KEY AUTOINCREMENT,
  prefix    TEXT NOT NULL,
  topic     TEXT NOT NULL,
  called_at TEXT NOT NULL
);

INSERT INTO settings VALUES
  ('DatabaseCodePage', '950'),
  ('VersionType', '1'),
  ('SQLType', '1'),
  ('JobNumberDigits', '8');

INSERT INTO messages VALUES
  ('E', '000005', '日期或時間資料不正確!%s%s'),
  ('E', '000006', '無法連接報表伺服器, 程式即將關閉!'),
  ('E', '000013', '報表工作送出失敗! 原因: %s'),
  ('E', '000015', '讀取系統登錄資料失敗, 請重新安裝用戶端程式!'),
  ('E', '000016', '用戶端設定檔中沒有應用程式伺服器主機!'),
  ('E', '000030', '讀取條件資料時發生錯誤!%s'),
  ('E', '000036', '此程式不屬於本系統, 無法執行!'),
  ('E', '000037', '必要欄位不可空白, 請輸入資料!'),
  ('E', '000038', '主程式傳入的參數不足, 無法執行!'),
  ('E', '000438', '資料庫版本不符, 本程式需要 %s 以上版本的資料庫!'),
  ('E', '100082', '%s不可早於%s!'),
  ('I', '000003', '沒有可送出的報表條件!%s'),
  ('I', '000004', '報表工作已送出, 工作編號: %s'),
  ('I', '000005', '報表產生選項至少須選擇一項!%s'),
  ('I', '000009', '請檢查指定產生的日期'),
  ('I', '000010', '與時間(時:分:秒)是否正確。'),
  ('I', '000011', '請檢查畫面上的條件欄位是否正確。'),
  ('W', '000002', '%s陣列大小錯誤: 應為 %s 個, 實際為 %s 個!'),
  ('W', '000003', '%s陣列共 %s 個元素, 第 %s 個元素沒有資料!'),
  ('W', '000004', '%s不存在, 請重新輸入!'),
  ('W', '000014', '傳入條件所指定的欄位不存在或無法設定!'),
  ('R', '100235', '註記代號'),
  ('R', '100236', '簽核代號');

INSERT INTO databases VALUES
  ('SDTest', 'ZQ', 'ZQDB7.2.0000', '測試資料庫'),
  ('SDOLD', 'ZQ', 'ZQDB7.1.0000', '舊版資料庫');

INSERT INTO sysinfo VALUES
  ('SDTest', 1, 'TAV002', '測試公司'),
  ('SDTest', 2, 'Sys001', '1'),
  ('SDTest', 3, 'Sys002', '/'),
  ('SDTest', 4, 'SYS026', '1'),
  ('SDOLD', 1, 'TAV002', '舊版資料庫公司'),
  ('SDOLD', 2, 'Sys001', '5'),
  ('SDOLD', 3, 'Sys002', '/'),
  ('SDOLD', 4, 'SYS026', '1'),
  ('SDCN', 1, 'TAV002', '大陸分公司'),
  ('SDCN', 2, 'Sys001', '1'),
  ('SDCN', 3, 'Sys002', '-'),
  ('SDCN', 4, 'SYS026', '2'),
  ('SDROC', 1, 'TAV002', '民國年公司'),
  ('SDROC', 2, 'Sys001', '4'),
  ('SDROC', 3, 'Sys002', '/'),
  ('SDROC', 4, 'SYS026', '1');

INSERT INTO programs VALUES
  ('KRPQ07', '主件品號結構表', 'KRP', 'R', 'KRPQ07S.Class1', 'N'),
  ('KRPQ01', '品號基本資料表', 'KRP', 'R', 'KRPQ01S.Class1', 'Y'),
  ('KRPR21', '品號異動明細表', 'KRP', 'R', 'KRPR21S.Class1', '');

INSERT INTO report_settings VALUES
  ('KRPQ07', 'N01', 'Y', '一般註記', '本報表僅供內部參考', '', '',
             'S01', 'Y', '三級簽核', '製表:', '審核:', '核准:',
             '', '', '', 'N', 'N', 'Y', 'Y'),
  ('KRPQ01', 'N02', 'N', '機密文件', '機密文件, 請勿外流', '列印後請妥善保管', '',
             'S02', 'N', '二級簽核', '經辦:', '主管:', '',
             '', '', '', 'Y', 'Y', 'N', 'N');

INSERT INTO note_sign_codes VALUES
  ('1', 'N01', '一般註記', '本報表僅供內部參考', '', ''),
  ('1', 'N02', '機密文件', '機密文件, 請勿外流', '列印後請妥善保管', ''),
  ('1', 'N03', '稽核用', '本報表供稽核使用', '資料截止日依製表日期', '如有疑問請洽資訊部'),
  ('2', 'S01', '三級簽核', '製表:', '審核:', '核准:'),
  ('2', 'S02', '二級簽核', '經辦:', '主管:', ''),
  ('2', 'S03', '總經理簽核', '製表:', '經理:', '總經理:');

INSERT INTO items VALUES
  ('1A0001', '桌上型電腦主機', 'ATX 直立式', '台', 'Y', 'M'),
  ('1A0002', '筆記型電腦', '14吋 輕薄型', '台', 'Y', 'M'),
  ('1A0003', '工業用電腦', '4U 機架式', '台', 'N', 'M'),
  ('1B0001', '液晶顯示器', '24吋', '台', 'Y', 'M'),
  ('1B0002', '液晶顯示器', '27吋', '台', 'Y', 'M'),
  ('1C0001', '無線鍵盤滑鼠組', '中文注音', '組', 'N', 'M'),
  ('1C0002', '多功能鍵盤', '含快捷鍵', '個', 'N', 'M'),
  ('2A0001', '主機板', 'ATX B760', '片', 'Y', 'P'),
  ('2A0002', '主機板', 'Micro-ATX H610', '片', 'Y', 'P'),
  ('2A0003', '中央處理器', '4核心 3.2GHz', '顆', 'Y', 'P'),
  ('2A0004', '記憶體模組', 'DDR5 16GB', '條', 'Y', 'P'),
  ('2A0005', '固態硬碟', '1TB NVMe', '個', 'Y', 'P'),
  ('2A0006', '電源供應器', '650W 80+金牌', '個', 'N', 'P'),
  ('2A0007', '機殼', 'ATX 直立式 黑色', '個', 'N', 'P'),
  ('2A0008', '散熱風扇', '12公分', '個', 'N', 'P'),
  ('2A0009', '顯示卡', '8GB', '張', 'Y', 'P'),
  ('2B0001', '液晶面板', '24吋 IPS', '片', 'Y', 'P'),
  ('2B0002', '液晶面板', '27吋 IPS', '片', 'Y', 'P'),
  ('2B0003', '背光模組', '24吋', '組', 'Y', 'P'),
  ('2B0004', '顯示器腳架', '可調高度', '組', 'N', 'P'),
  ('2C0001', '鍵帽組', '中文注音 104鍵', '組', 'N', 'P'),
  ('2C0002', '無線接收器', '2.4GHz', '個', 'N', 'P'),
  ('3A0001', '螺絲', 'M3x6 十字', '支', 'N', 'P'),
  ('3A0002', '螺絲', 'M4x8 十字', '支', 'N', 'P'),
  ('3A0003', '銅柱', 'M3x6', '支', 'N', 'P'),
  ('3B0001', '電源線', '台灣規格 1.8M', '條', 'N', 'P'),
  ('3B0002', '訊號線', 'HDMI 1.5M', '條', 'N', 'P'),
  ('3C0001', '包裝紙箱', '主機用', '個', 'N', 'P'),
  ('3C0002', '保麗龍緩衝材', '主機用', '組', 'N', 'P'),
  ('3C0003', '使用說明書', '繁體中文版', '本', 'N', 'P'),
  ('3C0004', '保固卡', '一年保固', '張', 'N', 'P'),
  ('4A0001', '電池組', '4芯 鋰電池', '組', 'Y', 'P'),
  ('4A0002', '變壓器', '65W', '個', 'N', 'P');

INSERT INTO user_powers VALUES
  ('SDTest', 'KV', '*', '000000', 'Y', 'Y', 'YYYYYYYY', '', '', '系統管理者', '資訊部'),
  ('SDTest', 'USER01', '*', '000100', 'Y', 'N', 'YYYYYYNN', '', '', '一般使用者', '生管部'),
  ('SDTest', 'USER02', 'KRPQ07', '000200', 'N', 'N', 'YYYY', '', '', '臨時人員', '倉管部'),
  ('SDOLD', 'KV', '*', '000000', 'Y', 'Y', 'YYYYYYYY', '', '', '系統管理者', '資訊部');

INSERT INTO condition_sets VALUES
  ('SDTest', 'KRPQ07', 'KV', 'ALL', '全部主件', 'Y', 'SDTest',
   '{"lo":0,"items":[{"lo":0,"items":["cbo02","2","",""]},{"lo":0,"items":["chk05","Y","",""]},{"lo":0,"items":["chk07","N","",""]}]}',
   '2024-01-02 08:30:00.000');

PRAGMA user_version = 1;
