-- Dictionary properties, set before the first table so that every table is
-- made under the final login and rights settings. Version 1.3 is what the
-- tools check before they use the database.
-- @begin version
SELECT system.sp_modifydatabase('Version_Major', '1');
SELECT system.sp_modifydatabase('Version_Minor', '3');
-- @end version
SELECT system.sp_modifydatabase('Default_Table_Path', '.\');
SELECT system.sp_modifydatabase('Temp_Table_Path', '.\');
SELECT system.sp_modifydatabase('Log_In_Required', 'True');
SELECT system.sp_modifydatabase('Verify_Access_Rights', 'True');
-- only the verifier of the administrator password, never the password itself
SELECT system.sp_modifydatabase('Encrypt_Table_Password', current_setting('robyv.admin_verifier'));
SELECT system.sp_modifydatabase('Encrypt_New_Table', 'True');
SELECT system.sp_modifydatabase('Enable_Internet', 'False');
SELECT system.sp_modifydatabase('Internet_Security_Level', '2');
SELECT system.sp_modifydatabase('Max_Failed_Attempts', '5');
SELECT system.sp_modifydatabase('Logins_Disabled', 'False');
SELECT system.sp_modifydatabase('Logins_Disabled_Msg', '');
SELECT system.sp_modifydatabase('Comment', '');
SELECT system.sp_modifydatabase('User_Defined_Prop', '');
SELECT system.sp_modifydatabase('FTS_Delimiters', '');
SELECT system.sp_modifydatabase('FTS_Noise_Words', '');
SELECT system.sp_modifydatabase('FTS_Drop_Chars', '');
SELECT system.sp_modifydatabase('FTS_Conditional_Chars', '');
SELECT system.sp_modifydatabase('Encrypt_Indexes', 'True');
SELECT system.sp_modifydatabase('Query_Log_Table', '');
SELECT system.sp_modifydatabase('Encrypt_Communication', 'True');
SELECT system.sp_modifydatabase('Disable_DLL_Caching', 'False');
