@echo off
rem Drag against no drag: one launch flown by dragtrace without drag (n = 0)
rem and with it, and arctrace's exact drag-free flight; where each lands, and
rem how much shorter drag makes the flight, in metres and per cent. It keeps
rem the three files for a plot in this folder: drag-n0.txt, drag-nN.txt (N
rem the drag coefficient below) and parabola.txt (arctrace's, from t = 1 s).
rem Double-click it (it waits for a key before its window closes), or type
rem drag-or-no-drag at a Command Prompt in this folder.
rem The landing points are the programs' (their --summary, six significant
rem digits); the difference and the per cent are worked out from those
rem digits, in whole numbers of 0.1 mm, and shown to 0.1 mm and 0.01 %.
rem It stops at the first run that fails, with that run's message and an
rem exit status other than 0. The three files are deleted before the first
rem run, and each run's file is renamed only once the run succeeded: no file
rem of an earlier run is ever left under their names.
setlocal
cd /d "%~dp0"

rem The launch, to edit: start x and y (m), speed (m/s), time step (s),
rem angle (degrees), drag coefficient n (kg/m), mass (kg). A football
rem kicked at 25 m/s, 35 degrees up. Numbers with a decimal point: 0.0057.
set "x0=0"
set "y0=0"
set "v0=25"
set "st=0.01"
set "angle=35"
set "n=0.0057"
set "m=0.43"

call lesson-runs.bat :start "%~nx0"
call :lesson
call lesson-runs.bat :end %errorlevel%
exit /b %errorlevel%

:lesson
if exist drag-n0.txt del drag-n0.txt
if exist "drag-n%n%.txt" del "drag-n%n%.txt"
if exist parabola.txt del parabola.txt
echo Drag against no drag: from x0 = %x0% m, y0 = %y0% m, %v0% m/s at %angle% degrees, mass %m% kg, time step %st% s
call lesson-runs.bat :fly dragtrace "%x0% %y0% %v0% %st% %angle% 0 %m%" drag-n0.txt
if errorlevel 1 exit /b %errorlevel%
echo no drag (n = 0): %summary%
set "free=%landed_x%"
call lesson-runs.bat :fly dragtrace "%x0% %y0% %v0% %st% %angle% %n% %m%" "drag-n%n%.txt"
if errorlevel 1 exit /b %errorlevel%
echo with drag (n = %n% kg/m): %summary%
set "drag=%landed_x%"
call lesson-runs.bat :fly arctrace "%x0% %y0% %v0% %st% %angle%" parabola.txt
if errorlevel 1 exit /b %errorlevel%
echo no drag, exact (arctrace): %summary%
call lesson-runs.bat :units free %free%
if errorlevel 1 exit /b %errorlevel%
call lesson-runs.bat :units drag %drag%
if errorlevel 1 exit /b %errorlevel%
call lesson-runs.bat :units start %x0%
if errorlevel 1 exit /b %errorlevel%
set /a "shorter=free - drag, range=free - start"
call lesson-runs.bat :quotient metres %shorter% 10000 4
call lesson-runs.bat :quotient per_cent %shorter%*100 %range% 2
echo Drag makes it land %metres% m shorter: %per_cent% %% of the range without drag.
echo Files for a plot: drag-n0.txt drag-n%n%.txt parabola.txt
exit /b 0
